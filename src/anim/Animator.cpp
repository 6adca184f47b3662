#include "anim/Animator.h"

#include "anim/AnimationStats.h"
#include "anim/ScriptAudio.h"
#include "anim/ScriptLayer.h"
#include "anim/ScriptedWidget.h"
#include "data/NameTables.h"
#include "platform/Random.h"
#include "platform/TextFormat.h"
#include "widgets/DynamicWidgetState.h"
#include "widgets/AnimationListener.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <mutex>

std::set<std::string> gReservedAttributes;
const std::string gEmptyAttribute;

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

Animator::Animator() {
    std::lock_guard lock(NameTableMutex());
    if (gReservedAttributes.empty()) gReservedAttributes = {"tag", "id", "if", "unless"};
}

Animator::~Animator() = default;

// ---- Reading numbers

int Animator::ReadInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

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
    if (digits == 0) return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        if (e < text.size() && IsDigit(text[e])) {
            i = e;
            while (i < text.size() && IsDigit(text[i])) ++i;
        }
    }
    double value = 0.0;
    std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::general);
    return negative ? -value : value;
}

// ---- Variables and attributes

void Animator::SetStringVariable(const std::string& name, const std::string& text) { mVariables[name] = text; }

void Animator::SetIntVariable(const std::string& name, int value) {
    mVariables[name] = plat::FormatString("%d", value);
}

void Animator::SetDoubleVariable(const std::string& name, double value) {
    mVariables[name] = plat::FormatString("%f", value);
}

std::string Animator::GetVariable(const std::string& name) const {
    auto it = mVariables.find(name);
    return it != mVariables.end() ? it->second : std::string();
}

bool Animator::HasVariable(const std::string& name) const { return mVariables.count(name) != 0; }

const ScriptStep* Animator::CurrentStep() const {
    if (mQueue.empty() || mStepPos == mQueue[mQueueIndex]->mSteps.end()) return nullptr;
    return &*mStepPos;
}

const std::string* Animator::RawAttribute(const std::string& name) const {
    const ScriptStep* step = CurrentStep();
    if (!step) return nullptr;
    auto it = step->find(name);
    return it != step->end() ? &it->second : nullptr;
}

bool Animator::HasAttribute(const std::string& name) const { return RawAttribute(name) != nullptr; }

const std::string& Animator::GetAttribute(const std::string& name) const {
    const std::string* value = RawAttribute(name);
    if (!value || value->empty()) return gEmptyAttribute;
    auto it = mVariables.find(*value);
    return it != mVariables.end() ? it->second : *value;
}

int Animator::GetIntAttribute(const std::string& name) const { return ReadInt(GetAttribute(name)); }

int Animator::GetIntAttributeOr(const std::string& name, int defaultValue) const {
    return HasAttribute(name) ? GetIntAttribute(name) : defaultValue;
}

double Animator::GetDoubleAttribute(const std::string& name) const { return ReadDouble(GetAttribute(name)); }

double Animator::GetDoubleAttributeOr(const std::string& name, double defaultValue) const {
    return HasAttribute(name) ? GetDoubleAttribute(name) : defaultValue;
}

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

ScriptedWidget* Animator::GetWidgetAttribute(const std::string& name) const {
    const std::string& id = GetAttribute(name);
    if (id.empty()) return nullptr;
    auto it = mWidgetsById.find(id);
    return it != mWidgetsById.end() ? it->second : nullptr;
}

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

void Animator::RegisterWidget(const std::string& id, ScriptedWidget* widget) {
    if (!widget) return;
    widget->SetRemovalListener(this);
    mWidgetsById[id] = widget;
    mIdsByWidget[widget->GetScriptedWidgetId()] = {widget, id};
    if (mCurrentLayer) mCurrentLayer->AddScriptedWidget(widget);
}

void Animator::ForgetWidget(int widgetId, bool& wasWaitWidget) {
    wasWaitWidget = false;
    auto it = mIdsByWidget.find(widgetId);
    if (it == mIdsByWidget.end()) return;
    ScriptedWidget* widget = it->second.mWidget;
    auto byId = mWidgetsById.find(it->second.mId);
    if (byId != mWidgetsById.end() && byId->second == widget) mWidgetsById.erase(byId);
    if (mWaitWidget == widget) {
        wasWaitWidget = true;
        mWaitWidget = nullptr;
    }
    mIdsByWidget.erase(it);
}

void Animator::WidgetRemoved(int widgetId) {
    bool wasWaitWidget = false;
    ForgetWidget(widgetId, wasWaitWidget);
    if (wasWaitWidget && mWaiting && mWaitState == WAIT_WIDGET) {
        mWaitState = WAIT_NONE;
        Run(true);
    }
}

void Animator::RemoveCreatedWidgets(bool clearVariables) {
    while (!mIdsByWidget.empty()) {
        auto first = mIdsByWidget.begin();
        int widgetId = first->first;
        ScriptedWidget* widget = first->second.mWidget;
        widget->CloseScriptedWidget();
        if (mIdsByWidget.count(widgetId)) {
            // A widget outside any container stays where it is; forget it.
            if (widget->GetRemovalListener() == this) widget->SetRemovalListener(nullptr);
            bool wasWaitWidget = false;
            ForgetWidget(widgetId, wasWaitWidget);
        }
    }
    if (clearVariables) mVariables.clear();
}

bool Animator::AnyCreatedWidgetBusy() {
    for (auto& [id, widget] : mWidgetsById)
        if (widget->GetDynamicState().IsBusy()) return true;
    return false;
}

// ---- Queue and position

const Script* Animator::GetCurrentScript() const { return mQueue.empty() ? nullptr : mQueue[mQueueIndex]; }

bool Animator::IsFinished() const {
    return mQueue.empty() || (mQueueIndex + 1 == mQueue.size() && mStepPos == mQueue.back()->mSteps.end());
}

void Animator::SkipEmptyScripts() {
    while (mQueueIndex + 1 < mQueue.size() && mStepPos == mQueue[mQueueIndex]->mSteps.end()) {
        ++mQueueIndex;
        mStepPos = mQueue[mQueueIndex]->mSteps.begin();
    }
}

void Animator::AdvanceStep() {
    if (mQueue.empty()) return;
    if (!IsFinished() && mStepPos != mQueue[mQueueIndex]->mSteps.end()) ++mStepPos;
    SkipEmptyScripts();
}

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

void Animator::EnterScriptAt(unsigned index) {
    ++mGeneration;
    mWaiting = false;
    mQueueIndex = index;
    mStepPos = mQueue[index]->mSteps.begin();
    mWaitCounter = 0;
    mWaitState = WAIT_NONE;
    if (mQueue[index]->mSteps.empty()) {
        EmptyScriptStarted();
        return;
    }
    if (IsOwnerAdded()) Run(false);
}

void Animator::StartScript(Script& script) {
    mQueue.assign(1, &script);
    EnterScriptAt(0);
}

void Animator::StartScriptByName(const std::string& name) { StartScript(FindScript(name)); }

void Animator::QueueScript(Script& script) {
    bool wasFinished = IsFinished();
    mQueue.push_back(&script);
    if (wasFinished) EnterScriptAt(static_cast<unsigned>(mQueue.size() - 1));
}

void Animator::QueueScriptByName(const std::string& name) { QueueScript(FindScript(name)); }

void Animator::PlayNextScript(Script& script) {
    bool parked = mWaitState == WAIT_FRAMES && mWaitCounter == 0;
    if (!mQueue.empty() && (IsFinished() || parked)) {
        mQueue.resize(1);
        mQueueIndex = 0;
        mStepPos = mQueue[0]->mSteps.end();
    }
    QueueScript(script);
}

void Animator::PlayNextScriptByName(const std::string& name) { PlayNextScript(FindScript(name)); }

bool Animator::RestartIfCurrent(const std::string& name) {
    if (mQueue.empty() || mQueue.front()->mName != name) return false;
    Restart();
    return true;
}

void Animator::Restart() {
    // The run being replaced must not resume while its widgets close.
    mWaiting = false;
    RemoveCreatedWidgets(false);
    if (!mQueue.empty()) StartScript(*mQueue.front());
}

void Animator::Stop() {
    ++mGeneration;
    mWaiting = false;
    mWaitState = WAIT_NONE;
    if (mQueue.empty()) return;
    mQueueIndex = static_cast<unsigned>(mQueue.size() - 1);
    mStepPos = mQueue.back()->mSteps.end();
}

bool Animator::HandleCustomTag(std::string& tag) {
    (void)tag;
    return false;
}

void Animator::ScriptFinished() {}

void Animator::EmptyScriptStarted() {}

// ---- Waits

void Animator::Suspend(int waitState) {
    mWaitState = waitState;
    mWaiting = true;
}

void Animator::Tick() {
    if (!mWaiting) return;
    switch (mWaitState) {
    case WAIT_FRAMES:
        if (mWaitCounter > 0 && --mWaitCounter == 0) Run(true);
        break;
    case WAIT_WIDGETS:
        if (!AnyCreatedWidgetBusy()) Run(true);
        break;
    case WAIT_WIDGET:
        if (!mWaitWidget || !mWaitWidget->GetDynamicState().IsBusy()) {
            mWaitWidget = nullptr;
            Run(true);
        }
        break;
    case WAIT_ANIMATIONS:
        if (mRunningAnimations <= 0) Run(true);
        break;
    case WAIT_CLICK:
        if (mWaitCounter > 0 && --mWaitCounter == 0) {
            SetClickListening(false);
            Run(true);
        }
        break;
    default:
        break;
    }
}

void Animator::BeforeMouseDown() {
    if (!mWaiting || mWaitState != WAIT_CLICK) return;
    SetClickListening(false);
    Run(true);
}

// ---- The interpreter

bool Animator::Run(bool advance) {
    const unsigned generation = ++mGeneration;
    mWaiting = false;
    for (int steps = 0;; ++steps) {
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
            ScriptFinished();
            return false;
        }
        if (HasAttribute("if") && !GetBoolAttribute("if")) continue;
        if (HasAttribute("unless") && GetBoolAttribute("unless")) continue;
        std::string tag = GetAttribute("tag");
        if (HandleCustomTag(tag)) return true;
        if (mGeneration != generation) return true;
        if (tag.empty()) continue;
        Flow flow = RunWord(tag);
        // A notice or handler inside the word started, resumed or stopped
        // this animator: that call has run the script on.
        if (mGeneration != generation) return true;
        if (flow == Flow::Suspend) return true;
        if (flow == Flow::Here) advance = false;
    }
}

Animator::Flow Animator::RunWord(const std::string& tag) {
    Flow flow = Flow::Next;
    if (RunWaitWord(tag, flow)) return flow;
    if (ScriptedWidget* widget = GetWidgetAttribute("id")) {
        RunWidgetWord(tag, widget, flow);
        return flow;
    }
    if (GetWidgetAttribute("id1") && GetWidgetAttribute("id2")) return flow;
    if (RunFlowWord(tag, flow)) return flow;
    if (RunVariableWord(tag)) return flow;
    RunSoundWord(tag, flow);
    return flow;
}

bool Animator::RunWaitWord(const std::string& tag, Flow& flow) {
    if (tag == "wait") {
        if (AnyCreatedWidgetBusy()) {
            Suspend(WAIT_WIDGETS);
            flow = Flow::Suspend;
        }
    } else if (tag == "wait-for-animations") {
        Suspend(WAIT_ANIMATIONS);
        flow = Flow::Suspend;
    } else if (tag == "pause") {
        mWaitCounter = GetIntAttribute("time");
        if (mWaitCounter > 0) {
            Suspend(WAIT_FRAMES);
            flow = Flow::Suspend;
        }
    } else if (tag == "persist") {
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

bool Animator::RunMotionWord(const std::string& tag, ScriptedWidget* widget) {
    DynamicWidgetState& state = widget->GetDynamicState();
    const int width = widget->GetScriptedWidth();
    const int height = widget->GetScriptedHeight();
    // Coordinates of the moves, with the alignment subtracted in any case.
    auto alignedX = [&] {
        double x = GetDoubleAttributeOr("x", kNotGiven);
        const std::string& align = GetAttribute("align");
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
        const std::string& dir = GetAttribute("dir");
        return dir == "back" ? -1 : dir == "both" ? 0 : 1;
    };
    auto axisIfGiven = [&] {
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
        state.mVelX = GetDoubleAttributeOr("horiz", state.mVelX);
        state.mVelY = GetDoubleAttributeOr("vert", state.mVelY);
    } else if (tag == "set-target") {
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
        state.mMask = HasAttribute("image") ? GetImageAttribute("image") : nullptr;
    } else if (tag == "show" || tag == "hide") {
        widget->SetScriptedVisible(tag == "show");
    } else {
        return false;
    }
    return true;
}

bool Animator::RunWidgetWord(const std::string& tag, ScriptedWidget* widget, Flow& flow) {
    if (RunMotionWord(tag, widget)) return true;
    if (tag == "when-done") {
        bool hasRemove = HasAttribute("remove");
        bool remove = GetBoolAttribute("remove");
        bool hasHide = HasAttribute("hide");
        bool hide = GetBoolAttribute("hide");
        if (hasRemove) widget->GetDynamicState().SetRemoveWhenDone(remove);
        if (hasHide) widget->GetDynamicState().SetHideWhenDone(hide);
    } else if (tag == "wait-for") {
        if (widget->GetDynamicState().IsBusy()) {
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
        mLoopStack.push_back({GetStepPosition(), GetIntAttribute("count")});
    } else if (tag == "end-loop") {
        if (mLoopStack.empty()) return true;
        LoopFrame& top = mLoopStack.back();
        if (top.mCount != 0 && --top.mCount == 0) {
            mLoopStack.pop_back();
            return true;
        }
        SetStepPosition(top.mStart);
    } else if (tag == "break" || tag == "continue") {
        bool isBreak = tag == "break";
        SkipBlock("start-loop", "end-loop");
        if (isBreak && !mLoopStack.empty()) mLoopStack.back().mCount = 1;
        flow = Flow::Here;
    } else if (tag == "if") {
        if (!GetBoolAttribute("cond")) SkipBlock("if", "end-if");
    } else if (tag == "unless") {
        if (GetBoolAttribute("cond")) SkipBlock("unless", "end-unless");
    } else if (tag == "end-if" || tag == "end-unless") {
    } else if (tag == "load") {
        LoadInPlace(GetAttribute("animation"));
        flow = Flow::Here;
    } else if (tag == "load-after") {
        QueueScriptByName(GetAttribute("animation"));
    } else {
        return false;
    }
    return true;
}

void Animator::LoadInPlace(const std::string& name) {
    Script& named = FindScript(name);
    std::list<ScriptStep> copies;
    {
        std::lock_guard lock(NameTableMutex());
        copies = named.mSteps;
    }
    // The stored script is shared: later runs meet the copies in place of
    // the load step.
    Script* current = mQueue[mQueueIndex];
    StepIterator next = current->mSteps.erase(mStepPos);
    StepIterator first = copies.empty() ? next : copies.begin();
    current->mSteps.splice(next, copies);
    mStepPos = first;
    SkipEmptyScripts();
}

bool Animator::RunVariableWord(const std::string& tag) {
    const std::string* rawName = RawAttribute("name");
    const std::string name = rawName ? *rawName : std::string();
    auto numberA = [this] { return HasAttribute("value1") ? GetDoubleAttribute("value1") : GetDoubleAttribute("name"); };
    auto numberB = [this] { return HasAttribute("value2") ? GetDoubleAttribute("value2") : GetDoubleAttribute("value"); };
    auto integerA = [this] { return HasAttribute("value1") ? GetIntAttribute("value1") : GetIntAttribute("name"); };
    auto integerB = [this] { return HasAttribute("value2") ? GetIntAttribute("value2") : GetIntAttribute("value"); };
    auto truthA = [this] { return HasAttribute("value1") ? GetBoolAttribute("value1") : GetBoolAttribute("name"); };
    auto truthB = [this] { return HasAttribute("value2") ? GetBoolAttribute("value2") : GetBoolAttribute("value"); };
    auto operand = [this] { return GetDoubleAttributeOr("value", GetDoubleAttribute("name")); };

    if (tag == "define") {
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
        int a = integerA();
        int b = integerB();
        // A zero divisor (and the one overflowing case) gives 0.
        SetIntVariable(name, b == 0 || (a == INT_MIN && b == -1) ? 0 : a % b);
    } else if (tag == "int") {
        SetIntVariable(name, GetIntAttributeOr("value", GetIntAttribute("name")));
    } else if (tag == "sqrt") {
        SetDoubleVariable(name, std::sqrt(operand()));
    } else if (tag == "abs") {
        SetDoubleVariable(name, std::fabs(operand()));
    } else if (tag == "dist") {
        double x = GetDoubleAttribute("x");
        double y = GetDoubleAttribute("y");
        SetDoubleVariable(name, std::sqrt(x * x + y * y));
    } else if (tag == "rand") {
        SetDoubleVariable(name, plat::SharedRandom().DoubleBetween(GetDoubleAttribute("min"), GetDoubleAttribute("max")));
    } else if (tag == "randint") {
        SetIntVariable(name, plat::SharedRandom().IntBetween(GetIntAttribute("min"), GetIntAttribute("max")));
    } else if (tag == "equal-to" || tag == "not-equal-to" || tag == "less-than" || tag == "less-than-or-equal-to" ||
               tag == "greater-than" || tag == "greater-than-or-equal-to") {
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
        const std::string a = GetAttribute("value1");
        const std::string b = GetAttribute("value2");
        int order = a.compare(b);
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
        if (HasAttribute("int")) text = plat::FormatTemplateConverting(templ, GetIntAttribute("int"));
        else if (HasAttribute("double")) text = plat::FormatTemplateConverting(templ, GetDoubleAttribute("double"));
        else if (HasAttribute("string")) text = plat::FormatTemplateConverting(templ, GetAttribute("string"));
        SetStringVariable(name, text);
    } else if (tag == "lookup") {
        if (HasAttribute("int")) SetIntVariable(name, gInts.Get(GetAttribute("int")));
        else if (HasAttribute("double")) SetDoubleVariable(name, gDoubles.Get(GetAttribute("double")));
        else SetStringVariable(name, LookupString(GetAttribute("string")));
    } else {
        return false;
    }
    return true;
}

bool Animator::RunSoundWord(const std::string& tag, Flow& flow) {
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
        if (!mListener) return true;
        const std::string message = GetAttribute("message");
        if (GetBoolAttribute("stop")) flow = Flow::Suspend;
        mListener->AnimationSignal(GetOwnerId(), message);
    } else {
        return false;
    }
    return true;
}
