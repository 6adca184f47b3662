/*
 * Interprets scripts, lists of steps whose attributes are text, one step after another until a
 * word has to wait. Run fetches a step, checks its conditions and passes it to RunWord, which
 * tries the word families in a fixed order. A waiting word suspends the script, and Tick, a mouse
 * press or the removal of a widget calls Run again. The position is a queue index plus a list
 * iterator into a shared script. Created widgets are entered in two maps, and mGeneration tells an
 * outer Run that a nested call has taken over.
 */
#include "anim/Animator.h"

#include "anim/AnimationStats.h"
#include "anim/AnimationWidget.h"
#include "anim/ScriptAudio.h"
#include "data/NameTables.h"
#include "platform/Random.h"
#include "platform/TextFormat.h"
#include "anim/DrawTextBox.h"
#include "anim/ScriptImages.h"
#include "data/Parser.h"
#include "display/Font.h"
#include "display/Graphics.h"
#include "widgets/DynamicWidget.h"
#include "widgets/NumericalTextWidget.h"
#include "widgets/Sparkle.h"
#include "widgets/WidgetManager.h"
#include "widgets/AnimationListener.h"
#include "widgets/Widget.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>

std::set<std::string> gReservedAttributes;
const std::string gEmptyAttribute;

namespace {
// Plain comparisons, so that reading numbers does not depend on the locale.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

Animator::Animator() {
    std::lock_guard lock(NameTableMutex());
    // The first animator built fills the set. The define words skip these names, because they
    // steer the step itself.
    if (gReservedAttributes.empty()) gReservedAttributes = {"tag", "id", "if", "unless"};
}

// Leaves the listener's list, which would otherwise keep a pointer to a destroyed animator.
Animator::~Animator() { SetListener(nullptr); }

// Keeps both ends of the link in step: the old listener drops this animator before the new one
// takes it in. Setting the same listener again returns early, so the animator is not entered
// twice.
void Animator::SetListener(AnimationListener* listener) {
    if (mListener == listener) return;
    if (mListener) {
        auto& list = mListener->mListeningAnimators;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    mListener = listener;
    if (listener) listener->mListeningAnimators.push_back(this);
}

// Clears only this end of the link and leaves the listener's list alone. A call for a listener
// that has been replaced since changes nothing.
void Animator::ListenerGone(AnimationListener* listener) {
    if (mListener == listener) mListener = nullptr;
}

// ---- Reading numbers

int Animator::ReadInt(const std::string& text) {
    // Reads the leading whole number and ignores what follows: "-5px" gives -5, "3.9" gives 3 and
    // "abc" gives 0.
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap after each digit keeps the long long from overflowing on long input, yet leaves
        // room for INT_MIN: "-2147483648" is read exactly, while "2147483648" is cut to INT_MAX
        // below.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

// Finds the numeric prefix by hand and gives only that to from_chars, so trailing text is ignored
// here as well.
double Animator::ReadDouble(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    size_t start = i;
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    // One digit before or after the point is enough: ".5" gives 0.5, while "." or "-" gives 0.
    if (digits == 0) return 0.0;
    // The exponent counts only if a digit follows it: "2e3" gives 2000, but "2em" ends before the
    // e and gives 2.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        if (e < text.size() && IsDigit(text[e])) {
            i = e;
            while (i < text.size() && IsDigit(text[i])) ++i;
        }
    }
    double value = 0.0;
    // from_chars accepts no leading plus sign, so the sign is kept out of the range and applied
    // afterwards.
    std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::general);
    return negative ? -value : value;
}

// ---- Variables and attributes

void Animator::SetStringVariable(const std::string& name, const std::string& text) { mVariables[name] = text; }

void Animator::SetIntVariable(const std::string& name, int value) {
    mVariables[name] = plat::FormatString("%d", value);
}

// Variables are text, so six decimals are all that remain: 1.0 / 3 is stored as "0.333333", and
// later words compute with that.
void Animator::SetDoubleVariable(const std::string& name, double value) {
    mVariables[name] = plat::FormatString("%f", value);
}

// An unknown name and a variable holding empty text look the same here; HasVariable tells them
// apart.
std::string Animator::GetVariable(const std::string& name) const {
    auto it = mVariables.find(name);
    return it != mVariables.end() ? it->second : std::string();
}

bool Animator::HasVariable(const std::string& name) const { return mVariables.count(name) != 0; }

// Null when the queue is empty or the position is at the end of the current script. The pointer
// leads into the shared script itself and is void once the step is erased, as LoadInPlace does.
const ScriptStep* Animator::CurrentStep() const {
    if (mQueue.empty() || mStepPos == mQueue[mQueueIndex]->mSteps.end()) return nullptr;
    return &*mStepPos;
}

// Gives the text as written in the script, without looking it up as a variable. Words that write a
// variable need this to get its name.
const std::string* Animator::RawAttribute(const std::string& name) const {
    const ScriptStep* step = CurrentStep();
    if (!step) return nullptr;
    auto it = step->find(name);
    return it != step->end() ? &it->second : nullptr;
}

bool Animator::HasAttribute(const std::string& name) const { return RawAttribute(name) != nullptr; }

// Resolves one level of variables: text that names a variable gives that variable's text, other
// text stands for itself. With x="n" and n holding "40" the result is "40"; if n holds "m", it is
// "m" even when m is a variable too. The reference leads into the step or the variable map, so
// copy it if either may change before it is used.
const std::string& Animator::GetAttribute(const std::string& name) const {
    const std::string* value = RawAttribute(name);
    if (!value || value->empty()) return gEmptyAttribute;
    auto it = mVariables.find(*value);
    return it != mVariables.end() ? it->second : *value;
}

int Animator::GetIntAttribute(const std::string& name) const { return ReadInt(GetAttribute(name)); }

// The default replaces an absent attribute only. One that is present but holds no number gives 0.
int Animator::GetIntAttributeOr(const std::string& name, int defaultValue) const {
    return HasAttribute(name) ? GetIntAttribute(name) : defaultValue;
}

double Animator::GetDoubleAttribute(const std::string& name) const { return ReadDouble(GetAttribute(name)); }

double Animator::GetDoubleAttributeOr(const std::string& name, double defaultValue) const {
    return HasAttribute(name) ? GetDoubleAttribute(name) : defaultValue;
}

// Literal text is true only as "true" or "1". A variable is judged more widely: empty text and
// "false" are false, text starting with 0 is read as a number, so "0.000000" is false and "0.5" is
// true, and the rest is true. Results of the arithmetic words can thus serve as conditions.
bool Animator::GetBoolAttribute(const std::string& name) const {
    const std::string* value = RawAttribute(name);
    if (!value || value->empty()) return false;
    auto it = mVariables.find(*value);
    if (it == mVariables.end()) return *value == "true" || *value == "1";
    const std::string& text = it->second;
    if (text.empty() || text == "false") return false;
    if (text[0] != '0') return true;
    return ReadDouble(text) != 0.0;
}

bool Animator::GetBoolAttributeOr(const std::string& name, bool defaultValue) const {
    return HasAttribute(name) ? GetBoolAttribute(name) : defaultValue;
}

Image* Animator::GetImageAttribute(const std::string& name) const { return gImages.Get(GetAttribute(name)); }

int Animator::GetSoundAttribute(const std::string& name) const { return gSounds.Get(GetAttribute(name)); }

DynamicWidget* Animator::GetWidgetAttribute(const std::string& name) const {
    const std::string& id = GetAttribute(name);
    if (id.empty()) return nullptr;
    auto it = mWidgetsById.find(id);
    return it != mWidgetsById.end() ? it->second : nullptr;
}

// Channels are fractions: 0.5 becomes 127. An absent channel stays at 255, so a step without any
// gives opaque white.
Color Animator::GetColorAttribute() const {
    Color color(255, 255, 255, 255);
    auto channel = [this](const char* name, int& value) {
        if (HasAttribute(name)) value = static_cast<int>(GetDoubleAttribute(name) * 255.0);
    };
    channel("red", color.mRed);
    channel("green", color.mGreen);
    channel("blue", color.mBlue);
    channel("alpha", color.mAlpha);
    return color;
}

// ---- The created-widget registry

void Animator::RegisterWidget(const std::string& id, DynamicWidget* widget) {
    if (!widget) return;
    // An earlier entry of the same widget (registered again by attach) goes.
    bool wasWaitWidget = false;
    if (mIdsByWidget.count(widget->mId)) ForgetWidget(widget->mId, wasWaitWidget);
    // The listener and both entries are set before AddWidget, because adding an animation can run
    // its script at once and even remove it again, and that removal has to find its entry.
    widget->mRemovalListener = this;
    // A later widget takes over the id in this map, while mIdsByWidget goes by the widget's own
    // number and keeps both.
    mWidgetsById[id] = widget;
    mIdsByWidget[widget->mId] = {widget, id};
    if (mCurrentLayer) mCurrentLayer->AddWidget(widget);
}

// Takes the widget out of both maps and out of mWaitWidget without touching the widget itself.
// wasWaitWidget tells the caller whether the script was waiting for it. An unknown number changes
// nothing.
void Animator::ForgetWidget(int widgetId, bool& wasWaitWidget) {
    wasWaitWidget = false;
    auto it = mIdsByWidget.find(widgetId);
    if (it == mIdsByWidget.end()) return;
    DynamicWidget* widget = it->second.mWidget;
    auto byId = mWidgetsById.find(it->second.mId);
    // The id may by now belong to a newer widget, whose entry has to stay.
    if (byId != mWidgetsById.end() && byId->second == widget) mWidgetsById.erase(byId);
    if (mWaitWidget == widget) {
        wasWaitWidget = true;
        mWaitWidget = nullptr;
    }
    mIdsByWidget.erase(it);
}

// Drops the entries of a widget that has gone. A script held by "wait-for" on that widget goes on
// right here and not only at the next Tick.
void Animator::WidgetRemoved(int widgetId) {
    bool wasWaitWidget = false;
    ForgetWidget(widgetId, wasWaitWidget);
    if (wasWaitWidget && mWaiting && mWaitState == WAIT_WIDGET) {
        mWaitState = WAIT_NONE;
        Run(true);
    }
}

void Animator::RemoveCreatedWidgets(bool clearVariables) {
    // Close can lead back to WidgetRemoved and erase entries, so each pass takes the first entry
    // afresh. The number is read before Close, since the widget may not outlive it, and the
    // pointer is used again only if the entry is still there.
    while (!mIdsByWidget.empty()) {
        auto first = mIdsByWidget.begin();
        int widgetId = first->first;
        DynamicWidget* widget = first->second.mWidget;
        if (first->second.mCloseWithScript) widget->Close();
        // Either Close has led to the entry being dropped or it is forgotten here, so the map
        // shrinks and the loop comes to an end.
        if (mIdsByWidget.count(widgetId)) {
            // A widget outside any container stays where it is; forget it.
            if (widget->mRemovalListener == this) widget->mRemovalListener = nullptr;
            bool wasWaitWidget = false;
            ForgetWidget(widgetId, wasWaitWidget);
        }
    }
    if (clearVariables) mVariables.clear();
}

// Looks only at widgets that still hold an id in mWidgetsById. One whose id was taken over by a
// later widget is not waited for.
bool Animator::AnyCreatedWidgetBusy() {
    for (auto& [id, widget] : mWidgetsById)
        if (widget->IsBusy()) return true;
    return false;
}

// ---- Queue and position

const Script* Animator::GetCurrentScript() const { return mQueue.empty() ? nullptr : mQueue[mQueueIndex]; }

// Finished means past the last step of the last script, or an empty queue. The end of an earlier
// script does not count, because SkipEmptyScripts moves on from there.
bool Animator::IsFinished() const {
    return mQueue.empty() || (mQueueIndex + 1 == mQueue.size() && mStepPos == mQueue.back()->mSteps.end());
}

// Goes from the end of a script to the first step of the next one that has steps. It halts at the
// last script, whose end is what IsFinished looks for.
void Animator::SkipEmptyScripts() {
    while (mQueueIndex + 1 < mQueue.size() && mStepPos == mQueue[mQueueIndex]->mSteps.end()) {
        ++mQueueIndex;
        mStepPos = mQueue[mQueueIndex]->mSteps.begin();
    }
}

// Stays put once the queue is finished, so the iterator is not moved past the end of its list.
void Animator::AdvanceStep() {
    if (mQueue.empty()) return;
    if (!IsFinished() && mStepPos != mQueue[mQueueIndex]->mSteps.end()) ++mStepPos;
    SkipEmptyScripts();
}

// Starts on the opening word and walks to its closing word, counting nested blocks of the same
// kind: for if, if, end-if, end-if the depth goes 1, 2, 1, 0. The position is left on the closing
// word. Conditions of the steps passed over are not evaluated, and a block without a closing word
// runs to the end of the queue.
void Animator::SkipBlock(const std::string& open, const std::string& close) {
    int depth = 1;
    for (;;) {
        AdvanceStep();
        if (IsFinished()) return;
        const std::string& tag = GetAttribute("tag");
        if (tag == open) {
            ++depth;
        } else if (tag == close && --depth == 0) {
            return;
        }
    }
}

Animator::StepPosition Animator::GetStepPosition() const {
    StepPosition position;
    if (!mQueue.empty()) {
        position.mScript = mQueue[mQueueIndex];
        position.mStep = mStepPos;
    }
    return position;
}

// Used to return to the start of a loop, which can lie in an earlier script of the queue than its
// end, so the queue index may have to move as well. If the script is no longer queued, the
// position stays, because the iterator belongs to another list.
void Animator::SetStepPosition(const StepPosition& position) {
    if (!position.mScript) return;
    if (mQueue.empty() || mQueue[mQueueIndex] != position.mScript) {
        for (unsigned i = 0; i < mQueue.size(); ++i) {
            if (mQueue[i] == position.mScript) {
                mQueueIndex = i;
                break;
            }
        }
        if (mQueue.empty() || mQueue[mQueueIndex] != position.mScript) return;
    }
    mStepPos = position.mStep;
}

// Starts a queue entry at its first step with the waits cleared. The new generation makes a Run
// still on the stack give up after its current word. Before the owner is in a widget manager the
// script only stands ready, and Animation runs it from AddedToManager.
void Animator::EnterScriptAt(unsigned index) {
    ++mGeneration;
    mWaiting = false;
    mQueueIndex = index;
    mStepPos = mQueue[index]->mSteps.begin();
    mWaitCounter = 0;
    mWaitState = WAIT_NONE;
    // An empty script does not reach Run here, so EmptyScriptStarted is called for it and not
    // ScriptFinished.
    if (mQueue[index]->mSteps.empty()) {
        EmptyScriptStarted();
        return;
    }
    if (IsOwnerAdded()) Run(false);
}

void Animator::StartScript(Script& script) {
    // Replaces the whole queue. Only the pointer is kept, so the script has to stay at its address
    // as long as it is queued; entries of a std::map do so until they are erased.
    mQueue.assign(1, &script);
    EnterScriptAt(0);
}

void Animator::StartScriptByName(const std::string& name) { StartScript(FindScript(name)); }

void Animator::QueueScript(Script& script) {
    // Asked before the push, because the new entry makes the queue count as unfinished. A busy
    // animator reaches the new script when those before it end; a finished one starts it now.
    bool wasFinished = IsFinished();
    mQueue.push_back(&script);
    if (wasFinished) EnterScriptAt(static_cast<unsigned>(mQueue.size() - 1));
}

void Animator::QueueScriptByName(const std::string& name) { QueueScript(FindScript(name)); }

void Animator::PlayNextScript(Script& script) {
    // "persist" leaves exactly this state, a frame wait with nothing to count down. A script in
    // the middle of a counted pause is not parked and plays to its end first.
    bool parked = mWaitState == WAIT_FRAMES && mWaitCounter == 0;
    if (!mQueue.empty() && (IsFinished() || parked)) {
        // The first entry is kept because Restart and RestartIfCurrent go by it. With the position
        // at its end the animator counts as finished, so QueueScript starts the new script at
        // once.
        mQueue.resize(1);
        mQueueIndex = 0;
        mStepPos = mQueue[0]->mSteps.end();
    }
    QueueScript(script);
}

void Animator::PlayNextScriptByName(const std::string& name) { PlayNextScript(FindScript(name)); }

// Goes by the front of the queue, the script that was started, even when a later entry is running
// by now.
bool Animator::RestartIfCurrent(const std::string& name) {
    if (mQueue.empty() || mQueue.front()->mName != name) return false;
    Restart();
    return true;
}

void Animator::Restart() {
    // The run being replaced must not resume while its widgets close.
    mWaiting = false;
    // Variables are kept for the new run, while the widgets of the old one go. Scripts queued
    // behind the first are dropped by StartScript.
    RemoveCreatedWidgets(false);
    if (!mQueue.empty()) StartScript(*mQueue.front());
}

// Jumps to the end of the last script, so IsFinished holds, but ScriptFinished is not called.
// Created widgets stay, and the new generation ends a Run that is still on the stack.
void Animator::Stop() {
    ++mGeneration;
    mWaiting = false;
    mWaitState = WAIT_NONE;
    if (mQueue.empty()) return;
    mQueueIndex = static_cast<unsigned>(mQueue.size() - 1);
    mStepPos = mQueue.back()->mSteps.end();
}

// An override may rewrite the tag, and the new word is then run; an emptied tag skips the step.
// Returning true makes Run leave at once, so the override has to see to how the script goes on.
bool Animator::HandleCustomTag(std::string& tag) {
    (void)tag;
    return false;
}

void Animator::ScriptFinished() {}

void Animator::EmptyScriptStarted() {}

// ---- Waits

void Animator::Suspend(int waitState) {
    // Only records the wait; the word must also set Flow::Suspend to make Run return. The position
    // stays on the waiting word.
    mWaitState = waitState;
    mWaiting = true;
}

// Checks the wait in force. The position is still on the waiting word, so each case resumes with
// Run(true) to step past it.
void Animator::Tick() {
    if (!mWaiting) return;
    switch (mWaitState) {
    case WAIT_FRAMES:
        // A counter of 3 resumes the script on the third call. "persist" leaves it at 0, which is
        // not counted down, so that script stays parked until another call moves it.
        if (mWaitCounter > 0 && --mWaitCounter == 0) Run(true);
        break;
    case WAIT_WIDGETS:
        if (!AnyCreatedWidgetBusy()) Run(true);
        break;
    case WAIT_WIDGET:
        if (!mWaitWidget || !mWaitWidget->IsBusy()) {
            mWaitWidget = nullptr;
            Run(true);
        }
        break;
    case WAIT_ANIMATIONS:
        if (mRunningAnimations <= 0) Run(true);
        break;
    case WAIT_CLICK:
        // With a counter of 0 there is no time limit, and only a mouse press ends the wait.
        if (mWaitCounter > 0 && --mWaitCounter == 0) {
            // Listening goes off before the script resumes, because the script may reach another
            // "click" right away and turn it on again.
            SetClickListening(false);
            Run(true);
        }
        break;
    default:
        break;
    }
}

void Animator::BeforeMouseDown(int clickCount) {
    (void)clickCount;
    // Presses outside a click wait are ignored. As in Tick, listening goes off before the script
    // runs on.
    if (!mWaiting || mWaitState != WAIT_CLICK) return;
    SetClickListening(false);
    Run(true);
}

// ---- The interpreter

bool Animator::Run(bool advance) {
    // Runs steps until a word waits, the script ends or another call takes over. advance is false
    // to begin with the current step and true to leave a word that has waited. False is returned
    // only when the end is reached here; waiting, stopping and being replaced return true.
    const unsigned generation = ++mGeneration;
    mWaiting = false;
    for (int steps = 0;; ++steps) {
        // A loop without a waiting word would keep this call from returning. Steps skipped by
        // their conditions count as well. A script ended this way does not get ScriptFinished.
        if (steps >= kStepBudget) {
            const Script* script = GetCurrentScript();
            std::fprintf(stderr, "script \"%s\" ran %d steps without waiting; stopped\n",
                         script ? script->mName.c_str() : "", kStepBudget);
            Stop();
            return true;
        }
        if (advance) AdvanceStep();
        advance = true;
        if (IsFinished()) {
            mWaitState = WAIT_NONE;
            // An override may close the owner, so no member is used after this call.
            ScriptFinished();
            return false;
        }
        if (HasAttribute("if") && !GetBoolAttribute("if")) continue;
        if (HasAttribute("unless") && GetBoolAttribute("unless")) continue;
        // A copy, because the handler may rewrite it and the word may erase or leave the step it
        // came from.
        std::string tag = GetAttribute("tag");
        if (HandleCustomTag(tag)) return true;
        if (mGeneration != generation) return true;
        if (tag.empty()) continue;
        Flow flow = RunWord(tag);
        // A notice or handler inside the word started, resumed or stopped
        // this animator: that call has run the script on.
        if (mGeneration != generation) return true;
        if (flow == Flow::Suspend) return true;
        // The word has already put the position on the step to run next, and advancing would pass
        // over it.
        if (flow == Flow::Here) advance = false;
    }
}

// The order decides what a shared word means. "stop" without an id ends the script, with one it
// stops that widget. "add" with a picture, text or template creates a widget, while the arithmetic
// "add" is reached further down. "batch" and "analyze" go to the widget if the id names one, else
// to the owner.
Animator::Flow Animator::RunWord(const std::string& tag) {
    Flow flow = Flow::Next;
    if (RunWaitWord(tag, flow)) return flow;
    if (RunCreationWord(tag)) return flow;
    // Once the id names a known widget the word ends here, whether or not a widget word matched.
    // An unknown id lets the later families look at the word.
    if (DynamicWidget* widget = GetWidgetAttribute("id")) {
        RunWidgetWord(tag, widget, flow);
        return flow;
    }
    if (RunOwnerWord(tag)) return flow;
    DynamicWidget* first = GetWidgetAttribute("id1");
    DynamicWidget* second = GetWidgetAttribute("id2");
    if (first && second) {
        if (mCurrentLayer) {
            if (tag == "put-in-front") mCurrentLayer->PutInFront(first, second);
            else if (tag == "put-behind") mCurrentLayer->PutBehind(first, second);
        }
        return flow;
    }
    if (RunFlowWord(tag, flow)) return flow;
    if (RunVariableWord(tag)) return flow;
    if (RunSoundWord(tag, flow)) return flow;
    if (tag == "sparkle") Sparkle();
    return flow;
}

bool Animator::RunWaitWord(const std::string& tag, Flow& flow) {
    if (tag == "wait") {
        // If no created widget is busy, the script goes straight on within the same Run.
        if (AnyCreatedWidgetBusy()) {
            Suspend(WAIT_WIDGETS);
            flow = Flow::Suspend;
        }
    } else if (tag == "wait-for-animations") {
        // Suspends even when no sub-animation is running; the next Tick then resumes the script.
        Suspend(WAIT_ANIMATIONS);
        flow = Flow::Suspend;
    } else if (tag == "pause") {
        // The time is counted in calls of Tick. Zero, a negative number or no number at all gives
        // no pause.
        mWaitCounter = GetIntAttribute("time");
        if (mWaitCounter > 0) {
            Suspend(WAIT_FRAMES);
            flow = Flow::Suspend;
        }
    } else if (tag == "persist") {
        // The wait is in place before the listener is told, so a handler that calls PlayNextScript
        // finds the script parked and can replace it on the spot.
        mWaitCounter = 0;
        Suspend(WAIT_FRAMES);
        flow = Flow::Suspend;
        if (mListener) mListener->AnimationPersisted(GetOwnerId());
    } else if (tag == "click") {
        mWaitCounter = GetIntAttribute("time");
        SetClickListening(true);
        Suspend(WAIT_CLICK);
        flow = Flow::Suspend;
    } else if (tag == "stop" && !HasAttribute("id")) {
        Stop();
        flow = Flow::Suspend;
    } else {
        return false;
    }
    return true;
}

bool Animator::RunMotionWord(const std::string& tag, DynamicWidget* widget) {
    // Covers the words that change one widget and leave the script's flow alone. An unknown word
    // returns false, so that the next family can try it.
    DynamicWidget& state = *widget;
    const int width = widget->mWidth;
    const int height = widget->mHeight;
    // Coordinates of the moves, with the alignment subtracted in any case.
    auto alignedX = [&] {
        double x = GetDoubleAttributeOr("x", kNotGiven);
        const std::string& align = GetAttribute("align");
        // Centring halves in whole numbers: a width of 25 moves x by 12.
        if (align == "right") x -= width;
        else if (align == "center") x -= width / 2;
        return x;
    };
    auto alignedY = [&] {
        double y = GetDoubleAttributeOr("y", kNotGiven);
        const std::string& valign = GetAttribute("valign");
        if (valign == "bottom") y -= height;
        else if (valign == "center") y -= height / 2;
        return y;
    };
    auto direction = [&] {
        // "back" gives -1 and "both" gives 0; other text, or none, gives 1.
        const std::string& dir = GetAttribute("dir");
        return dir == "back" ? -1 : dir == "both" ? 0 : 1;
    };
    auto axisIfGiven = [&] {
        // Without any of the three the widget keeps its present axis. If only some are given, the
        // others become 0.
        if (HasAttribute("x") || HasAttribute("y") || HasAttribute("z"))
            state.SetRotationAxis(static_cast<float>(GetDoubleAttribute("x")),
                                  static_cast<float>(GetDoubleAttribute("y")),
                                  static_cast<float>(GetDoubleAttribute("z")));
    };

    if (tag == "move" || tag == "remove") {
        double x = alignedX();
        double y = alignedY();
        state.MoveTo(x, y, GetDoubleAttribute("dx"), GetDoubleAttribute("dy"), tag == "remove",
                     GetDoubleAttributeOr("speed", -1), GetDoubleAttribute("accel-horiz"),
                     GetDoubleAttribute("accel-vert"), GetDoubleAttributeOr("decay-horiz", 1.0),
                     GetDoubleAttributeOr("decay-vert", 1.0), GetBoolAttribute("queue"));
    } else if (tag == "arc") {
        double x = alignedX();
        double y = alignedY();
        state.ArcTo(static_cast<int>(x), static_cast<int>(y), GetDoubleAttribute("accel"),
                    GetDoubleAttributeOr("speed", -1), GetDoubleAttributeOr("angle", kNotGiven));
    } else if (tag == "stop") {
        state.ClearQueuedMoves();
        state.StopMotion();
    } else if (tag == "decay") {
        state.SetDecay(GetDoubleAttributeOr("horiz", 1.0), GetDoubleAttributeOr("vert", 1.0));
    } else if (tag == "accelerate") {
        state.SetAcceleration(GetDoubleAttribute("horiz"), GetDoubleAttribute("vert"));
    } else if (tag == "set-velocity") {
        // A direction that is not given keeps its present velocity, so "horiz" alone does not
        // disturb the vertical motion.
        state.mVelX = GetDoubleAttributeOr("horiz", state.mVelX);
        state.mVelY = GetDoubleAttributeOr("vert", state.mVelY);
    } else if (tag == "set-target") {
        // "x" wins over "dx", and "dx" counts from the present position: at 100 a dx of 20 gives
        // 120. With neither, kNotGiven is passed for that axis. The vertical axis follows the same
        // rule.
        double x = HasAttribute("x")    ? GetDoubleAttribute("x")
                   : HasAttribute("dx") ? state.GetPosX() + GetDoubleAttribute("dx")
                                        : kNotGiven;
        double y = HasAttribute("y")    ? GetDoubleAttribute("y")
                   : HasAttribute("dy") ? state.GetPosY() + GetDoubleAttribute("dy")
                                        : kNotGiven;
        state.SetTarget(x, y);
    } else if (tag == "rotate") {
        axisIfGiven();
        state.Rotate(GetDoubleAttribute("angle"), GetDoubleAttributeOr("speed", -1));
    } else if (tag == "spin") {
        axisIfGiven();
        state.Spin(GetDoubleAttribute("velocity"));
    } else if (tag == "rotation-axis") {
        state.SetRotationAxis(static_cast<float>(GetDoubleAttribute("x")), static_cast<float>(GetDoubleAttribute("y")),
                              static_cast<float>(GetDoubleAttribute("z")));
    } else if (tag == "rotate-from") {
        state.SetRotationOrigin(static_cast<float>(GetIntAttributeOr("x", kNotGivenInt)),
                                static_cast<float>(GetIntAttributeOr("y", kNotGivenInt)),
                                static_cast<float>(GetIntAttributeOr("z", kNotGivenInt)));
    } else if (tag == "flip") {
        state.Flip(GetAttribute("dir") == "vertical");
    } else if (tag == "fade" || tag == "fade-out") {
        state.FadeTo(GetDoubleAttribute("opacity"), GetDoubleAttributeOr("speed", -1), tag == "fade-out");
    } else if (tag == "fade-in-out") {
        state.FadeInOut(GetDoubleAttribute("center"), GetDoubleAttribute("amplitude"), GetDoubleAttribute("speed"));
    } else if (tag == "saturate") {
        state.SaturateTo(GetDoubleAttribute("saturation"), GetDoubleAttributeOr("speed", -1));
    } else if (tag == "lighten") {
        state.LightenTo(GetDoubleAttribute("luminance"), GetDoubleAttributeOr("speed", -1));
    } else if (tag == "blend") {
        const std::string& mode = GetAttribute("mode");
        // A missing or unknown mode gives 0, the same as no special blending word.
        state.mBlendMode = mode == "additive" ? 1 : mode == "none" ? 4 : 0;
    } else if (tag == "circle") {
        state.Orbit(GetIntAttribute("x"), GetIntAttribute("y"), GetDoubleAttribute("angle"),
                    GetDoubleAttribute("speed"));
    } else if (tag == "flash") {
        state.Flash(GetIntAttribute("interval"), GetIntAttribute("cycles"), GetIntAttributeOr("timer-init", -20));
    } else if (tag == "cycle") {
        if (HasAttribute("frame")) state.SetFrame(GetIntAttribute("frame"));
        state.CycleFrames(GetIntAttribute("rate"), GetIntAttribute("cycles"), direction(), GetIntAttribute("min"),
                          GetIntAttributeOr("max", -1), GetIntAttribute("timer"));
    } else if (tag == "cycle-mask") {
        if (HasAttribute("frame")) state.SetMaskFrame(GetIntAttribute("frame"));
        state.CycleMaskFrames(GetIntAttribute("rate"), GetIntAttribute("cycles"), direction(), GetIntAttribute("min"),
                              GetIntAttributeOr("max", -1));
    } else if (tag == "set-frame") {
        state.SetFrame(GetIntAttribute("frame"));
    } else if (tag == "set-mask-frame") {
        state.SetMaskFrame(GetIntAttribute("frame"));
    } else if (tag == "bob") {
        state.Bob(GetDoubleAttribute("height"), GetDoubleAttribute("speed"), GetBoolAttribute("rand"),
                  GetBoolAttribute("same-pos"));
    } else if (tag == "sway") {
        state.Sway(GetDoubleAttribute("width"), GetDoubleAttribute("height"), GetDoubleAttribute("speed"),
                   GetBoolAttribute("rand"), GetBoolAttribute("same-pos"));
    } else if (tag == "scale") {
        double factor = GetDoubleAttribute("factor");
        state.ScaleBy(factor, factor);
    } else if (tag == "expand") {
        state.Expand(GetDoubleAttribute("scale"), GetDoubleAttributeOr("speed", 0.01), GetBoolAttribute("queue"));
    } else if (tag == "scale-in-out") {
        state.ScaleInOut(GetDoubleAttribute("center"), GetDoubleAttribute("amplitude"), GetDoubleAttribute("speed"));
    } else if (tag == "clip") {
        state.SetClipRect(GetIntAttributeOr("x1", kNotGivenInt), GetIntAttributeOr("y1", kNotGivenInt),
                          GetIntAttributeOr("x2", kNotGivenInt), GetIntAttributeOr("y2", kNotGivenInt),
                          GetAttribute("position") != "absolute");
    } else if (tag == "shear") {
        // Offsets count from the middle of the widget. At a width of 100, an x-offset of 30 gives
        // -20, "left" gives -50, "right" gives 50 and neither gives 0. An explicit offset wins
        // over the alignment.
        double halfW = width * 0.5;
        double halfH = height * 0.5;
        const std::string& align = GetAttribute("align");
        const std::string& valign = GetAttribute("valign");
        double offsetX = HasAttribute("x-offset") ? GetDoubleAttribute("x-offset") - halfW
                         : align == "left"        ? -halfW
                         : align == "right"       ? halfW
                                                  : 0.0;
        double offsetY = HasAttribute("y-offset") ? GetDoubleAttribute("y-offset") - halfH
                         : valign == "top"        ? -halfH
                         : valign == "bottom"     ? halfH
                                                  : 0.0;
        state.ShearTo(GetDoubleAttributeOr("x", kNotGiven), GetDoubleAttributeOr("y", kNotGiven), offsetX, offsetY,
                      GetDoubleAttributeOr("speed", -1), GetDoubleAttribute("accel"),
                      GetDoubleAttributeOr("decay", 1.0));
    } else if (tag == "set-mask") {
        // Without an image the mask is taken off.
        state.mMask = HasAttribute("image") ? GetImageAttribute("image") : nullptr;
    } else if (tag == "show" || tag == "hide") {
        widget->mVisible = tag == "show";
    } else {
        return false;
    }
    return true;
}

bool Animator::RunWidgetWord(const std::string& tag, DynamicWidget* widget, Flow& flow) {
    if (RunMotionWord(tag, widget)) return true;
    if (RunLayerWord(tag, widget)) return true;
    if (tag == "when-done") {
        // Each setting changes only if its attribute is present, so "hide" alone leaves the remove
        // setting as it was.
        bool hasRemove = HasAttribute("remove");
        bool remove = GetBoolAttribute("remove");
        bool hasHide = HasAttribute("hide");
        bool hide = GetBoolAttribute("hide");
        if (hasRemove) widget->SetRemoveWhenDone(remove);
        if (hasHide) widget->SetHideWhenDone(hide);
    } else if (tag == "wait-for") {
        // An idle widget causes no wait. Otherwise Tick checks it, and WidgetRemoved resumes the
        // script if the widget goes first.
        if (widget->IsBusy()) {
            mWaitWidget = widget;
            Suspend(WAIT_WIDGET);
            flow = Flow::Suspend;
        }
    } else {
        return false;
    }
    return true;
}

bool Animator::RunFlowWord(const std::string& tag, Flow& flow) {
    if (tag == "start-loop") {
        // The frame holds the position of "start-loop" itself, so returning there and advancing
        // lands on the first step of the body. Positions are list iterators, which stay valid when
        // "load" splices steps into the script.
        mLoopStack.push_back({GetStepPosition(), GetIntAttribute("count")});
    } else if (tag == "end-loop") {
        if (mLoopStack.empty()) return true;
        LoopFrame& top = mLoopStack.back();
        // A count of 3 falls to 2, 1 and 0 at the end of the passes, so the body runs three times
        // before the frame is dropped. A count of 0, which a missing attribute also gives, is not
        // lowered and repeats until "break".
        if (top.mCount != 0 && --top.mCount == 0) {
            mLoopStack.pop_back();
            return true;
        }
        SetStepPosition(top.mStart);
    } else if (tag == "break" || tag == "continue") {
        bool isBreak = tag == "break";
        // Both words go to the matching "end-loop", and Flow::Here makes Run execute it.
        // "continue" lets it count as usual; "break" first sets the count to 1, so that it falls
        // to 0 there and the frame is popped.
        SkipBlock("start-loop", "end-loop");
        if (isBreak && !mLoopStack.empty()) mLoopStack.back().mCount = 1;
        flow = Flow::Here;
    } else if (tag == "if") {
        // A true condition just lets the body run. Otherwise the position is left on "end-if", and
        // the next advance goes past it.
        if (!GetBoolAttribute("cond")) SkipBlock("if", "end-if");
    } else if (tag == "unless") {
        if (GetBoolAttribute("cond")) SkipBlock("unless", "end-unless");
    } else if (tag == "end-if" || tag == "end-unless") {
    } else if (tag == "load") {
        // A successful load has put the position on the first loaded step. A refused one leaves it
        // on "load", and Run steps past it.
        if (LoadInPlace(GetAttribute("animation"))) flow = Flow::Here;
    } else if (tag == "load-after") {
        QueueScriptByName(GetAttribute("animation"));
    } else {
        return false;
    }
    return true;
}

// Puts copies of the named script's steps in place of the load step: a script of 5 steps loading
// one of 3 has 7 afterwards. An unknown name gives an empty script, so only the load step goes.
// The name may refer to text inside that step and must not be used after the erase.
bool Animator::LoadInPlace(const std::string& name) {
    // FindScript takes the same mutex itself, so it is called before the lock below.
    Script& named = FindScript(name);
    Script* current = mQueue[mQueueIndex];
    std::list<ScriptStep> copies;
    {
        std::lock_guard lock(NameTableMutex());
        // A script that keeps loading itself would grow without end.
        if (current->mSteps.size() + named.mSteps.size() > kMaxScriptSteps) {
            std::fprintf(stderr, "script \"%s\" would grow past %zu steps loading \"%s\"; the load is skipped\n",
                         current->mName.c_str(), kMaxScriptSteps, name.c_str());
            return false;
        }
        // Copied before the erase, so a script that loads itself gets its whole list, the load
        // step included.
        copies = named.mSteps;
    }
    // The stored script is shared: later runs meet the copies in place of
    // the load step.
    StepIterator next = current->mSteps.erase(mStepPos);
    // Chosen before the splice, which empties the copies. List iterators stay valid when their
    // nodes move to another list.
    StepIterator first = copies.empty() ? next : copies.begin();
    current->mSteps.splice(next, copies);
    mStepPos = first;
    // An empty script loaded by the last step leaves the position at the end, from where the next
    // queued script has to take over.
    SkipEmptyScripts();
    return true;
}

bool Animator::RunVariableWord(const std::string& tag) {
    // The target is the raw text, because GetAttribute would give the variable's value in place of
    // its name.
    const std::string* rawName = RawAttribute("name");
    const std::string name = rawName ? *rawName : std::string();
    // Without value1 the variable called name is its own first operand, and "value" can stand for
    // value2. With n at "2.000000", an "add" with name n and value 3 stores "5.000000". While n is
    // not set, its name is read as a number, which gives 0 for a name such as n.
    auto numberA = [this] { return HasAttribute("value1") ? GetDoubleAttribute("value1") : GetDoubleAttribute("name"); };
    auto numberB = [this] { return HasAttribute("value2") ? GetDoubleAttribute("value2") : GetDoubleAttribute("value"); };
    auto integerA = [this] { return HasAttribute("value1") ? GetIntAttribute("value1") : GetIntAttribute("name"); };
    auto integerB = [this] { return HasAttribute("value2") ? GetIntAttribute("value2") : GetIntAttribute("value"); };
    auto truthA = [this] { return HasAttribute("value1") ? GetBoolAttribute("value1") : GetBoolAttribute("name"); };
    auto truthB = [this] { return HasAttribute("value2") ? GetBoolAttribute("value2") : GetBoolAttribute("value"); };
    auto operand = [this] { return GetDoubleAttributeOr("value", GetDoubleAttribute("name")); };

    if (tag == "define") {
        // Attributes outside the reserved set become variables. Their values are resolved first,
        // so a="b" stores the text of variable b if there is one.
        const ScriptStep step = *CurrentStep();
        for (const auto& [attribute, value] : step)
            if (!gReservedAttributes.count(attribute)) SetStringVariable(attribute, GetAttribute(attribute));
    } else if (tag == "add") {
        SetDoubleVariable(name, numberA() + numberB());
    } else if (tag == "subtract") {
        SetDoubleVariable(name, numberA() - numberB());
    } else if (tag == "multiply") {
        SetDoubleVariable(name, numberA() * numberB());
    } else if (tag == "divide") {
        SetDoubleVariable(name, numberA() / numberB());
    } else if (tag == "mod") {
        // The result has the sign of the first operand: -7 and 3 give -1.
        int a = integerA();
        int b = integerB();
        // A zero divisor (and the one overflowing case) gives 0.
        SetIntVariable(name, b == 0 || (a == INT_MIN && b == -1) ? 0 : a % b);
    } else if (tag == "int") {
        // Cuts the decimals off and does not round, because ReadInt stops at the point: "2.900000"
        // gives 2.
        SetIntVariable(name, GetIntAttributeOr("value", GetIntAttribute("name")));
    } else if (tag == "sqrt") {
        SetDoubleVariable(name, std::sqrt(operand()));
    } else if (tag == "abs") {
        SetDoubleVariable(name, std::fabs(operand()));
    } else if (tag == "dist") {
        // Takes the two differences, not two points: x 3 and y 4 give 5.
        double x = GetDoubleAttribute("x");
        double y = GetDoubleAttribute("y");
        SetDoubleVariable(name, std::sqrt(x * x + y * y));
    } else if (tag == "rand") {
        SetDoubleVariable(name, plat::SharedRandom().DoubleBetween(GetDoubleAttribute("min"), GetDoubleAttribute("max")));
    } else if (tag == "randint") {
        SetIntVariable(name, plat::SharedRandom().IntBetween(GetIntAttribute("min"), GetIntAttribute("max")));
    } else if (tag == "equal-to" || tag == "not-equal-to" || tag == "less-than" || tag == "less-than-or-equal-to" ||
               tag == "greater-than" || tag == "greater-than-or-equal-to") {
        // The comparisons have no short form: operands come from value1 and value2 alone, and an
        // absent one counts as 0. The result is stored as 1 or 0, which GetBoolAttribute reads as
        // a condition.
        double a = GetDoubleAttribute("value1");
        double b = GetDoubleAttribute("value2");
        bool result = tag == "equal-to"       ? a == b
                      : tag == "not-equal-to" ? a != b
                      : tag == "less-than"    ? a < b
                      : tag == "less-than-or-equal-to" ? a <= b
                      : tag == "greater-than"          ? a > b
                                                       : a >= b;
        SetIntVariable(name, result ? 1 : 0);
    } else if (tag == "and") {
        SetIntVariable(name, truthA() && truthB() ? 1 : 0);
    } else if (tag == "or") {
        SetIntVariable(name, truthA() || truthB() ? 1 : 0);
    } else if (tag == "xor") {
        SetIntVariable(name, truthA() != truthB() ? 1 : 0);
    } else if (tag == "not") {
        SetIntVariable(name, GetBoolAttributeOr("value", GetBoolAttribute("name")) ? 0 : 1);
    } else if (tag.rfind("str-", 0) == 0) {
        // These words compare text character by character, so "10" comes before "9", while the
        // plain comparisons go by number.
        const std::string a = GetAttribute("value1");
        const std::string b = GetAttribute("value2");
        int order = a.compare(b);
        // Drops the four characters of "str-". An unknown remainder returns false and leaves the
        // variable as it was.
        const std::string sense = tag.substr(4);
        bool result;
        if (sense == "equal-to") result = order == 0;
        else if (sense == "not-equal-to") result = order != 0;
        else if (sense == "less-than") result = order < 0;
        else if (sense == "less-than-or-equal-to") result = order <= 0;
        else if (sense == "greater-than") result = order > 0;
        else if (sense == "greater-than-or-equal-to") result = order >= 0;
        else return false;
        SetIntVariable(name, result ? 1 : 0);
    } else if (tag == "format") {
        const std::string templ = GetAttribute("template");
        std::string text;
        // The first of int, double and string that is present decides the type given to the
        // template. With none of them the variable becomes empty.
        if (HasAttribute("int")) text = plat::FormatTemplateConverting(templ, GetIntAttribute("int"));
        else if (HasAttribute("double")) text = plat::FormatTemplateConverting(templ, GetDoubleAttribute("double"));
        else if (HasAttribute("string")) text = plat::FormatTemplateConverting(templ, GetAttribute("string"));
        SetStringVariable(name, text);
    } else if (tag == "lookup") {
        // The attribute chooses the table: int first, then double, and string if neither is given.
        if (HasAttribute("int")) SetIntVariable(name, gInts.Get(GetAttribute("int")));
        else if (HasAttribute("double")) SetDoubleVariable(name, gDoubles.Get(GetAttribute("double")));
        else SetStringVariable(name, LookupString(GetAttribute("string")));
    } else {
        return false;
    }
    return true;
}

bool Animator::RunSoundWord(const std::string& tag, Flow& flow) {
    // May be null. The sound words then count as handled but play nothing.
    ScriptAudio* audio = GetScriptAudio();
    if (tag == "sound") {
        int id = GetSoundAttribute("name");
        if (audio) audio->PlaySoundEx(id, GetIntAttribute("delay"));
    } else if (tag == "pause-music") {
        if (audio) audio->PauseAllMusic();
    } else if (tag == "resume-music") {
        if (audio) audio->ResumeAllMusic();
    } else if (tag == "start-soundloop") {
        int id = GetSoundAttribute("name");
        if (audio) audio->StartSoundLoop(id);
    } else if (tag == "stop-soundloop") {
        int id = GetSoundAttribute("name");
        if (audio) audio->StopSoundLoop(id);
    } else if (tag == "signal") {
        // Without a listener the word is done and the script goes on, even if it asked to stop.
        if (!mListener) return true;
        // The attributes are read before the call, because the handler may start another script
        // and so change the current step. With "stop" Run returns without a wait being set, so
        // Tick does not resume the script; another call has to.
        const std::string message = GetAttribute("message");
        if (GetBoolAttribute("stop")) flow = Flow::Suspend;
        mListener->AnimationSignal(GetOwnerId(), message);
    } else {
        return false;
    }
    return true;
}

// ---- Creation words

namespace {
// h for "align": 1 centre, 2 right, else 0; v for "valign": 1 centre, 2 bottom.
int AlignCode(const std::string& text, const char* far) { return text == "center" ? 1 : text == far ? 2 : 0; }
} // namespace

bool Animator::RunCreationWord(const std::string& tag) {
    // "add" is an arithmetic word too, so it creates something only with a picture, text or
    // template attribute. Otherwise false is returned and the word is passed on.
    if (tag == "add" && HasAttribute("image")) {
        int x = GetIntAttribute("x");
        int y = GetIntAttribute("y");
        auto* widget = new DynamicWidget(x, y, GetImageAttribute("image"), GetDoubleAttributeOr("opacity", 1.0));
        widget->mZOrder = GetIntAttribute("z");
        RegisterWidget(GetAttribute("id"), widget);
        // The size is known only once the widget exists, so it is shifted afterwards. At x 100
        // with a width of 40, "center" gives 80 and "right" gives 60.
        if (HasAttribute("align") || HasAttribute("valign")) {
            int h = AlignCode(GetAttribute("align"), "right");
            int v = AlignCode(GetAttribute("valign"), "bottom");
            widget->Move(x - (widget->mWidth * h) / 2, y - (widget->mHeight * v) / 2);
        }
    } else if (tag == "add" && (HasAttribute("text") || HasAttribute("textbox"))) {
        AddTextWidget(GetIntAttribute("text-dy"), GetIntAttribute("padding-bottom"));
    } else if (tag == "add-rect") {
        int width = GetIntAttribute("width");
        int height = GetIntAttribute("height");
        auto channel = [this](const char* name, double fallback) {
            // Fractions outside 0..1 are clamped, never wrapped.
            return static_cast<uint32_t>(std::clamp(static_cast<int>(GetDoubleAttributeOr(name, fallback) * 255), 0, 255));
        };
        // Packs alpha, red, green and blue from the highest byte down. Without channels this is
        // 0xFF000000, opaque black; a red of 0.5 adds 0x7F0000.
        uint32_t argb = channel("alpha", 1.0) << 24 | channel("red", 0) << 16 | channel("green", 0) << 8 |
                        channel("blue", 0);
        Image* image = CreateFilledImage(width, height, argb);
        const std::string& align = GetAttribute("align");
        const std::string& valign = GetAttribute("valign");
        int x = GetIntAttribute("x") - (align == "right" ? width : align == "center" ? width / 2 : 0);
        int y = GetIntAttribute("y") - (valign == "bottom" ? height : valign == "center" ? height / 2 : 0);
        auto* widget = new DynamicWidget(x, y, image, GetDoubleAttributeOr("opacity", 1.0));
        widget->mZOrder = GetIntAttribute("z");
        // The picture was made for this widget alone, so the widget is told that it owns it.
        widget->SetOwnsImage();
        RegisterWidget(GetAttribute("id"), widget);
    } else if (tag == "add" && HasAttribute("template")) {
        std::string templ = GetAttribute("template");
        // The template is a key for LookupString unless "lookup" turns that off.
        if (!templ.empty() && GetBoolAttributeOr("lookup", true)) templ = LookupString(templ);
        const std::string& align = GetAttribute("align");
        int justification = align == "center" ? 0 : align == "right" ? 1 : -1;
        auto* widget = new NumericalTextWidget(GetIntAttribute("x"), GetIntAttribute("y") - 4, justification,
                                               GetAttribute("font"), templ, GetIntAttribute("integer"),
                                               GetIntAttributeOr("speed", 1));
        widget->mZOrder = GetIntAttribute("z");
        RegisterWidget(GetAttribute("id"), widget);
        if (HasAttribute("valign")) {
            int v = AlignCode(GetAttribute("valign"), "bottom");
            // Shifts from the widget's present mY and not from the attribute, because the
            // constructor was given a y that is already corrected.
            widget->Move(widget->mX, widget->mY - (v * widget->mHeight) / 2);
        }
    } else if (tag == "play") {
        Play();
    } else {
        return false;
    }
    return true;
}

void Animator::Play() {
    auto* child = new AnimationWidget(GetAttribute("animation"), GetIntAttribute("x"), GetIntAttribute("y"));
    child->mZOrder = GetIntAttribute("z");
    // Set before the child is added, because Animation takes its parent as listener only if there
    // is none yet.
    if (auto* owner = dynamic_cast<AnimationListener*>(this)) child->SetListener(owner);
    // A child puts the widgets it creates into itself; with "same-layer" they go into this
    // animator's current layer.
    if (GetBoolAttribute("same-layer")) child->SetCurrentLayer(mCurrentLayer);
    static const std::set<std::string> kNotHandedDown = {"tag", "id", "if", "unless", "animation", "x", "y", "z",
                                                         "same-layer"};
    const ScriptStep step = *CurrentStep();
    // The remaining attributes become variables of the child, resolved against the variables of
    // this animator. This has to come before the child is added, since its script may run at that
    // moment.
    for (const auto& [attribute, value] : step)
        if (!kNotHandedDown.count(attribute)) child->SetStringVariable(attribute, GetAttribute(attribute));
    // Counted before the child is added: a script that ends at once reports the removal while the
    // child is still being added, and the count must already include it.
    ++mRunningAnimations;
    if (HasAttribute("id")) RegisterWidget(GetAttribute("id"), child);
    else if (mCurrentLayer) mCurrentLayer->AddWidget(child);
}

void Animator::Sparkle() {
    // An absent or unknown target falls back to the current layer.
    DynamicWidget* targetWidget = GetWidgetAttribute("target");
    WidgetContainer* target = targetWidget ? targetWidget : mCurrentLayer;
    if (!target) return;
    plat::Random& random = plat::SharedRandom();
    int tw = target->mWidth;
    int th = target->mHeight;
    double radius = GetDoubleAttribute("radius");
    int x, y;
    // A radius of 0, or none, picks a spot by the target's width and height. Otherwise the spot is
    // a random distance and angle from its middle.
    if (radius == 0) {
        x = random.Int(tw);
        y = random.Int(th);
    } else {
        // A negative radius reaches beyond half the width: for a width of 100, -10 gives 50 + 10 =
        // 60.
        if (radius < 0) radius = tw / 2 - radius;
        double d = random.Float(static_cast<float>(radius));
        double a = random.Float(6.2831855f);
        x = static_cast<int>(std::cos(a) * d + tw * 0.5);
        y = static_cast<int>(std::sin(a) * d + th * 0.5);
    }
    // The leading colons are needed, because plain Sparkle names this method here and not the
    // widget class.
    auto* sparkle = new ::Sparkle(x, y, GetImageAttribute("image"), GetDoubleAttributeOr("opacity", 1.0));
    // Entered so that its removal is reported, but left in place when the
    // created widgets are removed.
    sparkle->mRemovalListener = this;
    const std::string& id = GetAttribute("id");
    // Entered by hand, since RegisterWidget would add it to the current layer and not to the
    // target.
    mWidgetsById[id] = sparkle;
    mIdsByWidget[sparkle->mId] = {sparkle, id, false};
    target->AddWidget(sparkle);
}

namespace {
std::function<std::string()> gPlayerNameSource;
}

// One source serves all animators, and a new one replaces it. Without a source, "[player]" is
// replaced by empty text.
void SetScriptPlayerNameSource(std::function<std::string()> source) { gPlayerNameSource = std::move(source); }

// Measures the text first and then draws it into a picture, that of a new widget or, with "to",
// that of an existing one. Returns null if "to" names no known widget.
DynamicWidget* Animator::AddTextWidget(int textDy, int paddingBottom) {
    std::string text = GetAttribute("text");
    if (!text.empty() && GetBoolAttributeOr("lookup", true)) text = LookupString(text);
    text = ReplaceAll(text, "[player]", gPlayerNameSource ? gPlayerNameSource() : std::string());
    int width = GetIntAttributeOr("width", 10000);
    const std::string& justify = GetAttribute("justification");
    int justification = justify == "center" ? 0 : justify == "right" ? 1 : -1;
    const std::string prefix = GetAttribute("textbox");
    auto pieceSize = [&](const char* suffix) { return GetImageLayout(gImages.Get(prefix + suffix)); };
    // hp and vp are the room around the text in both directions. Plain text gets 8 in all, 4 on
    // each side. A text box takes the widths of its side pieces, and its top and bottom pieces are
    // added to the height later.
    int hp = prefix.empty() ? 8 : pieceSize("_lc").mWidth + pieceSize("_rc").mWidth;
    int vp = prefix.empty() ? 8 : 0;
    int boxHeight = GetIntAttribute("height");
    Font* font = gFonts.Get(GetAttribute("font"));
    int lineSpacing = font ? font->GetLineSpacing() : 0;
    int height = boxHeight;
    // The given width is only the wrapping limit, and the picture shrinks to the widest line:
    // plain text with a limit of 300 and a widest line of 120 gives 128. Empty text keeps the
    // width and height as given.
    if (!text.empty()) {
        Graphics measure;
        measure.SetFont(font);
        int widest = 0;
        int wrapped = font ? measure.GetWordWrappedHeight(width - hp, text, lineSpacing, &widest) : 0;
        height = paddingBottom + vp + wrapped;
        width = widest + hp;
    }
    if (!prefix.empty()) height += pieceSize("_ct").mHeight + pieceSize("_cb").mHeight;
    if (boxHeight == 0) boxHeight = height;
    const std::string& align = GetAttribute("align");
    const std::string& valign = GetAttribute("valign");
    int hAnchor = align == "center" ? 0 : align == "right" ? 1 : -1;
    int vAnchor = valign == "center" ? 0 : valign == "bottom" ? 1 : -1;
    // The anchors -1, 0 and 1 become none, half and all of the size: a width of 200 moves x by 0,
    // 100 or 200. Plain text also moves up by vp / 2, because it is drawn that far down inside its
    // picture.
    int x = GetIntAttribute("x") - ((hAnchor + 1) * width) / 2;
    int y = GetIntAttribute("y") - ((vAnchor + 1) * height) / 2 - vp / 2;

    DynamicWidget* widget = nullptr;
    Color color = GetColorAttribute();
    int offsetX = 0, offsetY = 0;
    if (HasAttribute("to")) {
        widget = GetWidgetAttribute("to");
        if (!widget) return nullptr;
        if (!widget->OwnsImage()) {
            // Shared pictures are never drawn on.
            widget->mImage = CopyImagePixels(widget->mImage);
            widget->SetOwnsImage();
        }
        // Turns the position into coordinates of the existing picture: x 120 on a widget at 100
        // draws at 20.
        offsetX = x - widget->mX;
        offsetY = y - widget->mY;
        // The existing widget keeps its own opacity, so that of the text goes into its colour.
        color.mAlpha = static_cast<int>(color.mAlpha * GetDoubleAttributeOr("opacity", 1.0));
    } else {
        widget = new DynamicWidget(x, y, CreateBlankImage(width, height), GetDoubleAttributeOr("opacity", 1.0));
        widget->mZOrder = GetIntAttribute("z");
        widget->SetOwnsImage();
        RegisterWidget(GetAttribute("id"), widget);
    }
    if (!widget->mImage) return widget;
    std::unique_ptr<Graphics> g(CreateImageGraphics(widget->mImage));
    g->Translate(offsetX, offsetY);
    g->SetFont(font);
    g->SetColor(color);
    if (prefix.empty()) {
        if (font) g->WriteWordWrapped(Rect(hp / 2, vp / 2, width - hp, height - vp), text, lineSpacing, justification);
    } else {
        // The box is drawn from its anchor, so x is the left edge, the middle or the right edge of
        // the picture.
        DrawTextBox(g.get(), prefix, ((hAnchor + 1) * width) / 2, 0, width, boxHeight, hAnchor, -1, text,
                    justification, textDy);
    }
    return widget;
}

// ---- Ordering, layers and other words

bool Animator::RunLayerWord(const std::string& tag, DynamicWidget* widget) {
    // Covers ordering, layers and pictures of one widget. Without a current layer "set-z" only
    // stores the number, and the two "bring" words do nothing.
    if (tag == "set-z") {
        widget->mZOrder = GetIntAttribute("value");
        if (mCurrentLayer) mCurrentLayer->SortChildrenByZOrder();
    } else if (tag == "bring-to-front") {
        if (mCurrentLayer) mCurrentLayer->BringToFront(widget);
    } else if (tag == "bring-to-back") {
        if (mCurrentLayer) mCurrentLayer->BringToBack(widget);
    } else if (tag == "merge") {
        auto* target = GetWidgetAttribute("with");
        if (!target) return true;
        bool remove = GetBoolAttributeOr("remove", true);
        if (!target->OwnsImage()) {
            // Shared pictures are never drawn on.
            target->mImage = CopyImagePixels(target->mImage);
            target->SetOwnsImage();
        }
        // Drawing needs flags from the widget's manager, so a widget outside one is not drawn in.
        // The offset keeps its place over the target: a widget at 130 over a target at 100 is
        // drawn at 30.
        if (target->mImage && widget->mWidgetManager) {
            std::unique_ptr<Graphics> g(CreateImageGraphics(target->mImage));
            g->Translate(widget->mX - target->mX, widget->mY - target->mY);
            ModalFlags flags;
            widget->mWidgetManager->InitModalFlags(flags);
            widget->DrawAll(&flags, g.get());
        }
        if (remove) widget->Close();
    } else if (tag == "attach") {
        auto* target = GetWidgetAttribute("to");
        if (!target) return true;
        const std::string id = GetAttribute("id");
        // Close takes the widget out of its old container. With the flag off it is not deleted by
        // that, and the flag is put back before the widget is entered again.
        bool deleteWhenRemoved = widget->mDeleteWhenRemoved;
        widget->mDeleteWhenRemoved = false;
        widget->Close();
        widget->mDeleteWhenRemoved = deleteWhenRemoved;
        WidgetContainer* layer = mCurrentLayer;
        // RegisterWidget adds to mCurrentLayer, so the target stands in as the layer for this one
        // call.
        mCurrentLayer = target;
        RegisterWidget(id, widget);
        mCurrentLayer = layer;
        // The offset is the target's position negated, to get from the layer's coordinates to
        // those of the target: 120 in the layer is 20 inside a target at 100.
        widget->MoveTo(kNotGiven, kNotGiven, -target->mX, -target->mY, false, 0, 0, 0, 1, 1, false);
    } else if (tag == "replace") {
        widget->ReplaceImage(HasAttribute("image") ? GetImageAttribute("image") : nullptr);
    } else if (tag == "analyze") {
        AnalyzeWidget(widget);
    } else if (tag == "set-priority") {
        widget->mPriority = GetIntAttribute("priority");
    } else if (tag == "batch") {
        if (GetBoolAttributeOr("enable", true)) widget->mFlagsMod.mAddFlags |= WIDGETFLAGS_BATCH_DRAW;
        else widget->mFlagsMod.mAddFlags &= ~WIDGETFLAGS_BATCH_DRAW;
        // Without a number the widget takes over the draw layer of the current layer, or 0 if
        // there is none.
        widget->mDrawLayer = GetIntAttributeOr("batch", mCurrentLayer ? mCurrentLayer->mDrawLayer : 0);
    } else if (tag == "cache") {
        // "disable" works through a flag and "enable" through SetCacheEnabled. If both are given,
        // only "disable" is read.
        if (HasAttribute("disable")) {
            if (GetBoolAttribute("disable")) widget->mFlagsMod.mRemoveFlags |= WIDGETFLAGS_CACHED_BLIT;
            else widget->mFlagsMod.mRemoveFlags &= ~WIDGETFLAGS_CACHED_BLIT;
        } else {
            widget->SetCacheEnabled(GetBoolAttributeOr("enable", true));
        }
    } else if (tag == "set-layer") {
        // Widgets created from now on go into this one. "push-layer" before and "pop-layer" later
        // bring the former layer back.
        mCurrentLayer = widget;
    } else if (tag == "define-in") {
        // Works only on an AnimationWidget, such as "play" creates. The values are resolved
        // against this animator's variables and then stored in the child's.
        auto* child = dynamic_cast<AnimationWidget*>(widget);
        if (!child) return true;
        const ScriptStep step = *CurrentStep();
        for (const auto& [attribute, value] : step)
            if (!gReservedAttributes.count(attribute)) child->SetStringVariable(attribute, GetAttribute(attribute));
    } else {
        return false;
    }
    return true;
}

bool Animator::RunOwnerWord(const std::string& tag) {
    if (tag == "batch") {
        // Reached only if the id names no known widget, since RunWord tries the widget words
        // first.
        SetOwnerBatching(GetBoolAttributeOr("enable", true), GetIntAttributeOr("batch", kNotGivenInt));
    } else if (tag == "analyze" && HasAttribute("image")) {
        AnalyzeImage(GetImageAttribute("image"));
    } else if (tag == "push-layer") {
        mLayerStack.push_back(mCurrentLayer);
    } else if (tag == "pop-layer") {
        // A pop without a push keeps the current layer.
        if (mLayerStack.empty()) return true;
        mCurrentLayer = mLayerStack.back();
        mLayerStack.pop_back();
    } else {
        return false;
    }
    return true;
}

void Animator::AnalyzeWidget(DynamicWidget* widget) {
    // Each attribute names the variable to write and is taken raw: width="w" on a widget 64 wide
    // sets w to "64". Values whose attribute is absent are passed over.
    auto store = [this](const char* attribute, auto value) {
        const std::string* name = RawAttribute(attribute);
        if (!name) return;
        // The type of the argument decides the form: whole numbers are stored without decimals,
        // others with six.
        if constexpr (std::is_integral_v<decltype(value)>) SetIntVariable(*name, value);
        else SetDoubleVariable(*name, value);
    };
    ImageLayout layout = GetImageLayout(widget->mImage);
    int cols = layout.mCols;
    int rows = layout.mRows;
    store("left", widget->mPosX);
    store("right", widget->mPosX + widget->mWidth);
    store("top", widget->mPosY);
    store("bottom", widget->mPosY + widget->mHeight);
    store("center-x", widget->mX + widget->mWidth / 2);
    store("center-y", widget->mY + widget->mHeight / 2);
    store("width", widget->mWidth);
    store("height", widget->mHeight);
    store("opacity", widget->mOpacity);
    store("angle", widget->mAngle);
    store("frame", widget->mFrame);
    store("frame-rate", widget->mFrameRate);
    store("frame-timer", widget->mFrameTimer);
    store("cols", cols);
    store("rows", rows);
    store("frames", cols * rows);
    store("scale-horiz", widget->mScaleX);
    store("scale-vert", widget->mScaleY);
    store("dx", widget->mVelX);
    store("dy", widget->mVelY);
    // The length of the velocity, without its direction: 3 and 4 give 5.
    store("speed", std::sqrt(widget->mVelX * widget->mVelX + widget->mVelY * widget->mVelY));
    store("ddx", widget->mAccelX);
    store("ddy", widget->mAccelY);
}

// Works like AnalyzeWidget, but for a picture without a widget, so only layout values can be asked
// for. A picture of 4 columns and 2 rows gives 8 frames.
void Animator::AnalyzeImage(Image* image) {
    auto store = [this](const char* attribute, int value) {
        if (const std::string* name = RawAttribute(attribute)) SetIntVariable(*name, value);
    };
    ImageLayout layout = GetImageLayout(image);
    store("width", layout.mWidth);
    store("height", layout.mHeight);
    store("cols", layout.mCols);
    store("rows", layout.mRows);
    store("frames", layout.mCols * layout.mRows);
}
