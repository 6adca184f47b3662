/*
 * Turns a script step into a toolbar button plus a record of the scripts and action tied to it,
 * and looks after those records. Callers hold copies in two maps: events find a button by widget
 * id, scripts by its own id. The records keep plain widget pointers, so ForgetScriptButton has to
 * clear both maps and the carried record when a widget goes. ClearLayerKeepingActive supplies that
 * carried record.
 */
#include "garden/ScriptButton.h"

#include "anim/Animator.h"
#include "data/NameTables.h"
#include "garden/ToolbarButton.h"
#include "widgets/DynamicWidget.h"

#include <cctype>
#include <climits>
#include <vector>

namespace {

// Above every other child of a layer.
constexpr int kCarriedZOrder = 1 << 30;

// The leading decimal integer of a variable's text, as the script reads it.
int LeadingInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // The wider type has room for the one digit that may carry the value past INT_MAX; later
    // digits are skipped and the result is clamped, so long input cannot overflow.
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        if (value <= INT_MAX) value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) value = INT_MAX;
    return int(negative ? -value : value);
}

} // namespace

ScriptButton MakeScriptButton(Animator& step, ButtonListener* listener, const std::string& label) {
    const std::string type = step.GetAttribute("type");
    const int x = step.GetIntAttribute("x");
    const int y = step.GetIntAttribute("y");
    ToolbarButton* button;
    // An image attribute takes precedence; type then no longer picks the button's look but still
    // selects the margin variable below.
    if (step.HasAttribute("image")) button = new ToolbarButton(label, x, y, step.GetImageAttribute("image"));
    else button = new ToolbarButton(x, y, type, label, false);

    const std::string align = step.GetAttribute("align");
    // Alignment needs the finished button's width: x 300 with a width of 80 puts a right-aligned
    // button at 220. Any value other than left or right keeps the x the constructor chose.
    if (align.empty() || align == "left") button->Move(x, button->mY);
    else if (align == "right") button->Move(x - button->mWidth, button->mY);
    const std::string valign = step.GetAttribute("valign");
    // Shifts from the current mY: at 100 with a height of 40, center gives 80 and bottom gives 60.
    if (valign == "center") button->Move(button->mX, button->mY - button->mHeight / 2);
    else if (valign == "bottom") button->Move(button->mX, button->mY - button->mHeight);

    if (step.HasAttribute("font")) button->SetFont(gFonts.Get(step.GetAttribute("font")));
    if (step.HasAttribute("font-over")) button->SetStateFont(gFonts.Get(step.GetAttribute("font-over")), 1);
    if (step.HasAttribute("font-down")) button->SetStateFont(gFonts.Get(step.GetAttribute("font-down")), 2);
    if (step.HasAttribute("font-disabled")) button->SetStateFont(gFonts.Get(step.GetAttribute("font-disabled")), 3);
    Color color = step.GetColorAttribute();
    button->SetColor(0, color);
    button->SetColor(1, color);

    button->mZOrder = step.GetIntAttribute("z");
    button->mListener = listener;
    button->mRemovalListener = &step;
    if (step.GetBoolAttribute("hide-transparency")) button->mRectHitTest = false;
    button->mLabelOffsetY = step.GetIntAttribute("text-offset");
    if (step.HasAttribute("width")) button->mLabelWidth = step.GetIntAttribute("width");
    // Comes after the width attribute and so overrides it. The margin is taken off both sides: a
    // button 120 wide with a margin of 10 leaves 100 for the label.
    if (!type.empty() && step.HasVariable(type + "-margin"))
        button->mLabelWidth = button->mWidth - 2 * LeadingInt(step.GetVariable(type + "-margin"));
    if (step.HasAttribute("icon")) button->mIcon = gImages.Get("icon_" + step.GetAttribute("icon"));
    if (step.HasAttribute("sound")) button->mClickSound = gSounds.Get(step.GetAttribute("sound"));

    // Without a pressed picture of its own the label stays put when pressed.
    if (!button->mDownImage || button->mDownImage == button->mUpImage) {
        button->mDownImage = button->mUpImage;
        button->mPressedLabelOffset = 0;
    }

    ScriptButton record;
    record.widget = button;
    record.id = step.GetAttribute("id");
    record.hover = step.GetAttribute("hover");
    record.leave = step.GetAttribute("leave");
    const std::string launch = step.GetAttribute("launch");
    record.launch = !launch.empty();
    // Both kinds share one field, with launch winning when a step has both; the launch flag tells
    // the reader which kind it holds.
    record.action = record.launch ? launch : step.GetAttribute("action");
    record.parameter = step.GetAttribute("parameter");
    record.object = step.GetWidgetAttribute("object");
    return record;
}

void PlayButtonHover(Animator& runner, const std::map<int, ScriptButton>& byWidgetId, int widgetId) {
    auto it = byWidgetId.find(widgetId);
    if (it == byWidgetId.end() || it->second.hover.empty()) return;
    // Copies: the scripts may change the buttons.
    const ScriptButton button = it->second;
    if (!button.leave.empty()) runner.PlayNextScriptByName(button.leave);
    runner.SetStringVariable("button-id", button.id);
    runner.PlayNextScriptByName(button.hover);
}

void PlayButtonLeave(Animator& runner, const std::map<int, ScriptButton>& byWidgetId, int widgetId) {
    auto it = byWidgetId.find(widgetId);
    if (it == byWidgetId.end() || it->second.leave.empty()) return;
    // Copied because the script may erase the record that holds this string.
    const std::string leave = it->second.leave;
    runner.PlayNextScriptByName(leave);
}

void ForgetScriptButton(int widgetId, std::map<std::string, ScriptButton>& byId,
                        std::map<int, ScriptButton>& byWidgetId, ScriptButton& carried) {
    auto it = byWidgetId.find(widgetId);
    if (it == byWidgetId.end()) return;
    // Read before the erase below, which invalidates the iterator.
    ToolbarButton* widget = it->second.widget;
    auto named = byId.find(it->second.id);
    // A newer button may have taken over the same id before the old widget left; comparing widgets
    // keeps the newer entry.
    if (named != byId.end() && named->second.widget == widget) byId.erase(named);
    byWidgetId.erase(it);
    if (carried.widget == widget) carried = ScriptButton();
}

ScriptButton ClearLayerKeepingActive(DynamicWidget* layer, const std::map<int, ScriptButton>& byWidgetId,
                                     int lastButtonId) {
    if (!layer || layer->mWidgets.empty()) return ScriptButton();
    ScriptButton active;
    // An id without a record leaves active empty, and then every child of the layer is closed.
    auto it = byWidgetId.find(lastButtonId);
    if (it != byWidgetId.end() && it->second.widget && (it->second.widget->mIsOver || it->second.widget->mIsDown))
        active = it->second;
    // Closing a child can change the layer's own list, so the loop walks a snapshot.
    std::vector<Widget*> children(layer->mWidgets.begin(), layer->mWidgets.end());
    for (Widget* child : children)
        if (child != active.widget) child->Close();
    // The button last used may sit in another layer. It is then not carried, and none of this
    // layer's children was spared.
    if (!active.widget || active.widget->mParent != layer) return ScriptButton();
    active.widget->mZOrder = kCarriedZOrder;
    return active;
}
