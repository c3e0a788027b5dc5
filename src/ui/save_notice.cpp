#include "ui/save_notice.h"

#include "app/display.h"
#include "app/game_loop.h"
#include "game/kept_picture.h"
#include "game/progress_book.h"
#include "scene/animator.h"
#include "scene/draw_pass.h"
#include "scene/scene_node.h"
#include "settings/progress_saver.h"
#include "ui/dialog_layout.h"

#include <algorithm>

bool saveNoticeShown = false;
bool pictureNoticeShown = false;

namespace {

// Between the nested dialogs' panels (17.5 in front of the eye) and the brush
// (17), so that the notice is seen over any dialog and the brush over it.
constexpr float kNoticeDepth = -17.2f;
// Dialog pictures are drawn for panels this far in front of the eye; the
// notice is scaled to show its text at their size.
constexpr double kPanelEyeDistance = 18.5;
constexpr double kBottomMargin = 0.35;  // panel units between the label and the screen's edge
constexpr double kFadeMs = 500;
constexpr double kShownMs = 7000;

void showNotice(const char* caption) {
    auto* notice = new SceneNode;
    notice->addModel(progressBook->languageArchive(), caption);
    const double scale = -kNoticeDepth / kPanelEyeDistance;
    const double bottom = display->screenEdgeY(kNoticeDepth);
    notice->transform.setRotation(-90, 0, 0);
    notice->transform.setScale(scale, scale, scale);
    notice->transform.setPosition(0, bottom + (kNoticeSize.height / 2 + kBottomMargin) * scale,
                                  100 + kNoticeDepth);
    notice->setAlpha(0);
    enterActionState(*notice, saveNoticeFade);
    pictureRoot->addChild(notice);
}

}  // namespace

void noticeFailedSaves() {
    if (progressSaver.failureSeen && !saveNoticeShown) {
        saveNoticeShown = true;
        showSaveFailureNotice();
    }
    noticeFailedPictures();
}

void noticeFailedPictures() {
    if (keptPictureFailureSeen && !pictureNoticeShown) {
        pictureNoticeShown = true;
        showPictureFailureNotice();
    }
}

void showSaveFailureNotice() {
    showNotice("notice_save");
}

void showPictureFailureNotice() {
    showNotice("notice_picture");
}

void saveNoticeFade(void*) {
    const double time = currentAction->time;
    if (time >= kShownMs) {
        currentNode->requestRelease();
        finishAction();
        return;
    }
    const double alpha = std::clamp(std::min(time, kShownMs - time) / kFadeMs, 0.0, 1.0);
    if (alpha != currentNode->alpha)
        currentNode->setAlpha(alpha);
}
