/*
 * Tells its animators it is going, from a swapped-out list that ListenerGone cannot change
 * mid-loop.
 */
#include "widgets/AnimationListener.h"

#include "anim/Animator.h"

AnimationListener::~AnimationListener() {
    std::vector<Animator*> animators;
    animators.swap(mListeningAnimators);
    for (Animator* animator : animators) animator->ListenerGone(this);
}
