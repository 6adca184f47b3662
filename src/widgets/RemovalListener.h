#pragma once
// Told the widget id of a widget that left its container.
class RemovalListener {
public:
    virtual ~RemovalListener() = default;
    virtual void WidgetRemoved(int widgetId) = 0;
};
