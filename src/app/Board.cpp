/*
 * Runs the play clock and the pause overlay of an application-sized widget. Joining the manager
 * opens the first screen, each active update advances the play-time record, and leaving logs the
 * total. Counting and logging are skipped when GetPlayTime gives null.
 */
#include "app/Board.h"

#include "app/LogFile.h"
#include "data/NameTables.h"
#include "data/PlayTime.h"
#include "display/Graphics.h"
#include "platform/TextFormat.h"
#include "widgets/WidgetApp.h"
#include "widgets/WidgetContainer.h"

#include <climits>

Board::Board() {
    WidgetApp* app = GetApp();
    Resize(0, 0, app ? app->GetAppWidth() : 0, app ? app->GetAppHeight() : 0);
}

void Board::AddedToManager(WidgetManager* manager) {
    Widget::AddedToManager(manager);
    ShowFirstScreen();
}

void Board::RemovedFromManager(WidgetManager* manager) {
    if (PlayTime* time = GetPlayTime())
        WriteLog(plat::FormatString("Total play time: %d:%02d:%02d", time->hours, time->minutes,
                                    time->centiseconds / 100),
                 true);
    Widget::RemovedFromManager(manager);
}

void Board::UpdateActive() {
    Widget::UpdateActive();
    PlayTime* time = GetPlayTime();
    if (!time) return;
    // One call counts as one centisecond, so 6000 calls make a minute: at 0 hours, 59 minutes and
    // 5999, the next call gives 1 hour, 0 and 0.
    if (++time->centiseconds >= 6000) {
        time->centiseconds = 0;
        if (++time->minutes >= 60) {
            time->minutes = 0;
            ++time->hours;
        }
    }
}

void Board::Draw(Graphics* g) {
    if (!mPaused) return;
    g->SetColor(Color(0, 0, 0, 128));
    g->FillRect(0, 0, mWidth, mHeight);
    g->SetFont(gFonts.Get("large"));
    g->SetColor(gColorWhite);
    g->WriteString(gStrings.Get("paused"), mWidth / 2, mHeight / 2, 0, kJustifyCenter);
}

void Board::SetPaused(bool paused) {
    mPaused = paused;
    // INT_MAX ranks the paused board at the top. Without a parent these values are still set, but
    // nothing is restacked.
    mPriority = mZOrder = paused ? INT_MAX : 0;
    if (mParent) {
        if (paused)
            mParent->BringToFront(this);
        else
            mParent->BringToBack(this);
    }
    MarkDirty();
}
