/*
 * Builds a dialog from one key prefix, placing the button before the text because the text's top
 * is computed from the button's y.
 */
#include "widgets/NoticeMenu.h"

#include "data/NameTables.h"
#include "widgets/ButtonWidget.h"
#include "widgets/ConfirmMenu.h"

NoticeMenu::NoticeMenu(const std::string& prefix, Menu* parent)
    : DialogMenu(LookupTitleString(prefix), parent), mText(LookupTextString(prefix)) {
    mButton = AddStandardButton(mWidth / 2, gInts.Get("notice_button_y"), "notice_button");
    // Without a host there is no button, so the configured y stands in for it.
    mTextY = DialogTextTop(mWidth, mText, mButton ? mButton->mY : gInts.Get("notice_button_y"));
}

NoticeMenu::~NoticeMenu() = default;

void NoticeMenu::Draw(Graphics* g) {
    DialogMenu::Draw(g);
    DrawDialogText(g, mWidth, mHeight, mText, mTextY, gInts.Get("justification"));
}

void NoticeMenu::ButtonDepress(int id) {
    DialogMenu::ButtonDepress(id);
    if (mButton && id == mButton->mId) CloseWithFade();
}
