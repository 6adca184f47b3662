#pragma once
// A garden item that is a draggable picture standing on the ground: its
// footprint from the definition's base, the placement test (band, other
// plants, forbidden areas) and dragging with the trash can. Plants are the
// only ones.
#include "garden/GardenItem.h"

struct PlantDef;

class BaseItem : public GardenItem {
public:
    explicit BaseItem(PlantDef* def);

    void Draw(Graphics* g) override;
    bool IsPointVisible(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    void MouseDrag(int x, int y) override;
    void RemovedFromManager(WidgetManager* manager) override;
    Rect GetInsetRect() const override;
    void BeginMove() override;
    bool IsInsideBounds() override;
    void EndMove() override;
    void UpdateErrorMarker() override;

    // Places the item in depth at its current position and computes its
    // footprint (part of UpdateErrorMarker; the marker itself is optional).
    void UpdatePlacement();

    bool mMovable = false;
    bool mPressed = false;
    bool mDragging = false;
    int mPressX = 0;
    int mPressY = 0;
    int mStartX = 0;
    int mStartY = 0;
    PlantDef* mDef;
    EdgeRect mFootprint;
};
