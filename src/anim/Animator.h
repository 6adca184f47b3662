#pragma once
// Runs scripts of animations.xml inside a widget: the queue of scripts, the
// position of the next step, the script variables, the widgets the script
// created, layers, loops and what a suspended script waits for. The owner
// widget supplies the four owner operations and forwards updates, clicks
// and removals.
#include "anim/Script.h"
#include "anim/WaitState.h"
#include "display/Color.h"
#include "widgets/ClickListener.h"
#include "widgets/RemovalListener.h"

#include <deque>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

class AnimationListener;
class Image;
class DynamicWidget;
class WidgetContainer;

// The reserved attributes, never turned into variables.
extern std::set<std::string> gReservedAttributes;
// The text of an absent attribute.
extern const std::string gEmptyAttribute;

// Where "[player]" in script texts comes from (the current player's name).
void SetScriptPlayerNameSource(std::function<std::string()> source);

// A coordinate or clip side that is not given: keep the current one.
constexpr double kNotGiven = 268435456.0;
constexpr int kNotGivenInt = 268435456;

class Animator : public RemovalListener, public ClickListener {
public:
    using StepIterator = std::list<ScriptStep>::iterator;

    // A place in a script: its step list and the step.
    struct StepPosition {
        Script* mScript = nullptr;
        StepIterator mStep;
    };

    // An open loop: its start-loop step and the passes left.
    struct LoopFrame {
        StepPosition mStart;
        int mCount = 0;
    };

    Animator();
    ~Animator() override;
    Animator(const Animator&) = delete;
    Animator& operator=(const Animator&) = delete;

    // A created widget left its container.
    void WidgetRemoved(int widgetId) override;

    virtual void StartScript(Script& script);
    virtual void StartScriptByName(const std::string& name);
    virtual void QueueScript(Script& script);
    virtual void QueueScriptByName(const std::string& name);
    virtual void PlayNextScript(Script& script);
    virtual void PlayNextScriptByName(const std::string& name);
    virtual bool RestartIfCurrent(const std::string& name);
    virtual void Restart();
    virtual void RemoveCreatedWidgets(bool clearVariables);
    virtual void Stop();
    // A game class's own words; true takes the step and suspends the script
    // until the class calls Run(true). Emptying the tag skips the built-in
    // words.
    virtual bool HandleCustomTag(std::string& tag);
    virtual void ScriptFinished();
    virtual void EmptyScriptStarted();
    virtual bool AnyCreatedWidgetBusy();
    virtual bool IsOwnerAdded() const = 0;
    virtual int GetOwnerId() const = 0;
    virtual void SetOwnerBatching(bool on, int layer) = 0;
    virtual void SetClickListening(bool on) = 0;

    // The click listener part: told before the widget manager handles a press.
    void BeforeMouseDown(int clickCount) override;
    void AfterMouseDown(int clickCount) override { (void)clickCount; }

    void SetStringVariable(const std::string& name, const std::string& text);
    void SetIntVariable(const std::string& name, int value);
    void SetDoubleVariable(const std::string& name, double value);
    // The variable's text; empty when it is not defined.
    std::string GetVariable(const std::string& name) const;
    bool HasVariable(const std::string& name) const;

    // Readers of the current step's attributes.
    bool HasAttribute(const std::string& name) const;
    const std::string& GetAttribute(const std::string& name) const;
    int GetIntAttribute(const std::string& name) const;
    int GetIntAttributeOr(const std::string& name, int defaultValue) const;
    double GetDoubleAttribute(const std::string& name) const;
    double GetDoubleAttributeOr(const std::string& name, double defaultValue) const;
    bool GetBoolAttribute(const std::string& name) const;
    bool GetBoolAttributeOr(const std::string& name, bool defaultValue) const;
    Image* GetImageAttribute(const std::string& name) const;
    int GetSoundAttribute(const std::string& name) const;
    DynamicWidget* GetWidgetAttribute(const std::string& name) const;
    Color GetColorAttribute() const;

    // Enters a created widget under a script id and adds it to the current layer.
    void RegisterWidget(const std::string& id, DynamicWidget* widget);
    // The text form of "add": a text picture, or text drawn into the
    // created widget named by "to".
    DynamicWidget* AddTextWidget(int textDy, int paddingBottom);
    bool IsFinished() const;
    void AdvanceStep();
    void SkipBlock(const std::string& open, const std::string& close);
    StepPosition GetStepPosition() const;
    void SetStepPosition(const StepPosition& position);

    // Once per update of the owner: ends the waits that are over.
    void Tick();
    // Executes steps until one suspends the script (true) or the queue runs
    // out (false).
    bool Run(bool advance);

    int GetWaitState() const { return mWaitState; }
    int GetWaitCounter() const { return mWaitCounter; }
    DynamicWidget* GetWaitWidget() const { return mWaitWidget; }
    int GetRunningAnimations() const { return mRunningAnimations; }
    AnimationListener* GetListener() const { return mListener; }
    // Registers with the listener, which forgets us when either goes.
    void SetListener(AnimationListener* listener);
    void ListenerGone(AnimationListener* listener);
    WidgetContainer* GetCurrentLayer() const { return mCurrentLayer; }
    void SetCurrentLayer(WidgetContainer* layer) { mCurrentLayer = layer; }
    // The first queued script; null before any was started.
    const Script* GetFirstScript() const { return mQueue.empty() ? nullptr : mQueue.front(); }
    const Script* GetCurrentScript() const;

    // Steps one call of Run may execute before the script is taken for a
    // runaway and stopped.
    static constexpr int kStepBudget = 100000;
    // A load that would make a script longer than this is refused.
    static constexpr size_t kMaxScriptSteps = 100000;

protected:
    // What a word did to the flow of Run.
    enum class Flow {
        Next, // go on with the next step
        Here, // the position was set: execute the step it is on
        Suspend, // the script waits: Run returns true
    };

    // Parses the leading decimal integer and number of a text as the
    // script language reads them.
    static int ReadInt(const std::string& text);
    static double ReadDouble(const std::string& text);

    AnimationListener* mListener = nullptr;
    WidgetContainer* mCurrentLayer = nullptr;
    std::deque<WidgetContainer*> mLayerStack;
    std::map<std::string, DynamicWidget*> mWidgetsById;
    struct CreatedWidget {
        DynamicWidget* mWidget = nullptr;
        std::string mId;
        // Sparkles stay when the created widgets are removed.
        bool mCloseWithScript = true;
    };
    std::map<int, CreatedWidget> mIdsByWidget;
    std::deque<LoopFrame> mLoopStack;
    int mWaitCounter = 0;
    int mWaitState = WAIT_NONE;
    std::vector<Script*> mQueue;
    unsigned mQueueIndex = 0;
    StepIterator mStepPos;
    int mRunningAnimations = 0;
    DynamicWidget* mWaitWidget = nullptr;
    std::map<std::string, std::string> mVariables;

private:
    const ScriptStep* CurrentStep() const;
    const std::string* RawAttribute(const std::string& name) const;
    void EnterScriptAt(unsigned index);
    void SkipEmptyScripts();
    void Suspend(int waitState);
    Flow RunWord(const std::string& tag);
    bool RunWaitWord(const std::string& tag, Flow& flow);
    bool RunWidgetWord(const std::string& tag, DynamicWidget* widget, Flow& flow);
    bool RunMotionWord(const std::string& tag, DynamicWidget* widget);
    bool RunCreationWord(const std::string& tag);
    bool RunLayerWord(const std::string& tag, DynamicWidget* widget);
    bool RunOwnerWord(const std::string& tag);
    void AnalyzeWidget(DynamicWidget* widget);
    void AnalyzeImage(Image* image);
    void Sparkle();
    void Play();
    bool RunFlowWord(const std::string& tag, Flow& flow);
    bool RunVariableWord(const std::string& tag);
    bool RunSoundWord(const std::string& tag, Flow& flow);
    bool LoadInPlace(const std::string& name);
    void ForgetWidget(int widgetId, bool& wasWaitWidget);

    // Bumped by every start, resume and stop: a Run that finds it changed
    // after a word leaves the flow to the nested call.
    unsigned mGeneration = 0;
    // A built-in wait is pending; Tick, clicks and removals end only that.
    bool mWaiting = false;
};
