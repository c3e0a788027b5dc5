#pragma once

// A small notice at the bottom of the game screen, in the interface language,
// that progress cannot be kept: shown for a few seconds the first time a save
// fails in a run. It takes no clicks, so play goes on around it.

// Once a frame: shows the notice after the run's first failed save.
void noticeFailedSaves();
// Once a frame: shows the picture notice after the run's first picture that
// could not be kept; called by noticeFailedSaves.
void noticeFailedPictures();
// Adds the notice to the picture layer, over dialogs and under the brush.
void showSaveFailureNotice();
// The same with the notice that a picture could not be kept.
void showPictureFailureNotice();
// The notice's action: fades it in, holds it, fades it out and releases it.
void saveNoticeFade(void*);

// Globals of the notice.
extern bool saveNoticeShown;     // the notice has been shown in this run
extern bool pictureNoticeShown;  // the picture notice has been shown in this run
