#include "TavrinCore/Editor/EditorModel.h"
#include "TavrinCore/Editor/MainQueue.h"
#include "TavrinCore/Model/BackgroundConfig.h"
#include "TavrinCore/Platform/SerialQueue.h"
#include "TavrinCore/Scanning/ScanSource.h"
#include "TavrinCore/Session/RenderSession.h"

namespace tavrin {

// --- Background preparation

void EditorModel::prepareMesh() {
    if (config().styles.background.type != BackgroundConfig::meshType) {
        return;
    }
    if (!session_ || session_->meshTrack()) {
        return;
    }
    auto endWork = beginWork();
    MainQueue::runInBackground(
        [session = session_] {
            session->prepareMesh();
            return true;
        },
        [weak = weak(), session = session_, endWork](MainQueue::Outcome<bool>) {
            endWork();
            if (const auto model = weak.lock()) {
                session->rebuildMeshTrack();
                model->bumpRevision();
            }
        });
}

void EditorModel::prepareCutout() {
    if (!session_ || session_->cutoutSpan()) {
        return;
    }
    auto endWork = beginWork();
    MainQueue::runInBackground([session = session_] { return session->prepareCutout(); },
                               [weak = weak(), session = session_, endWork](MainQueue::Outcome<bool> installed) {
                                   endWork();
                                   const auto model = weak.lock();
                                   if (!model) {
                                       return;
                                   }
                                   if (installed.ok() && *installed.value) {
                                       session->rebuildMotion(false);
                                   }
                                   model->bumpRevision();
                               });
}

void EditorModel::prepareFaceTrack() {
    if (!session_ || !session_->config().camera.faceTracking() || session_->faceTrack()) {
        return;
    }
    auto endWork = beginWork();
    MainQueue::runInBackground([session = session_] { return session->prepareFaceTrack(); },
                               [weak = weak(), endWork](MainQueue::Outcome<bool> installed) {
                                   endWork();
                                   const auto model = weak.lock();
                                   if (model && installed.ok() && *installed.value) {
                                       model->bumpRevision();
                                   }
                               });
}

bool EditorModel::motionBlurEnabled() const { return config().animations.motionBlurAmount > 0; }

void EditorModel::setMotionBlurEnabled(bool enabled) {
    ProjectConfig updated = config();
    updated.animations.motionBlurAmount = enabled ? 1 : 0;
    setConfig(updated);
}

// --- Private-information scan

void EditorModel::commitPendingPhrases() {
    if (!pendingPhrasesText) {
        return;
    }
    const std::string text = std::move(*pendingPhrasesText);
    pendingPhrasesText.reset();
    if (!doc_) {
        return;
    }
    std::vector<std::string> phrases = AutoMaskSettings::parsePhrases(text);
    if (phrases == doc_->autoMask.customPhrases) {
        return;
    }
    if (!phrasesUndoRecorded) {
        recordUndo(true);
        phrasesUndoRecorded = true;
    }
    doc_->autoMask.customPhrases = std::move(phrases);
    changed();
}

void EditorModel::syncAutoMask() {
    if (!doc_ || !session_) {
        stopAutoMask();
        return;
    }
    const AutoMaskSettings settings = doc_->autoMask;
    if (!settings.hidesSensitiveData && !settings.hidesFaces) {
        stopAutoMask();
        return;
    }
    if (autoMaskScanner_ && autoMaskFed_ && autoMaskFed_->doc.lock() == doc_) {
        std::optional<std::vector<ScanSource>> sources;
        if (autoMaskFed_->session.lock() != session_) {
            sources = ScanSources::of(*doc_, session_->media());
        }
        const bool settingsChanged = !(settings == autoMaskFed_->settings);
        if (!settingsChanged && !sources) {
            return;
        }
        autoMaskFed_ = Fed{doc_, session_, settings};
        // The scan's own queue keeps the feeds in the order they were made.
        scanQueue_->async([weak = weak(), scanner = autoMaskScanner_, settingsChanged, settings, sources] {
            if (settingsChanged) {
                scanner->update(settings);
            }
            if (sources) {
                scanner->update(*sources);
            }
            MainQueue::post([weak, scanner] {
                if (const auto model = weak.lock()) {
                    model->showAutoCovers(scanner);
                }
            });
        });
        return;
    }
    stopAutoMask();
    if (!scannerFactory_) {
        return;
    }
    std::shared_ptr<EditorScanner> scanner = scannerFactory_(*doc_, session_->media());
    if (!scanner) {
        return;
    }
    if (!scanQueue_) {
        scanQueue_ = std::make_shared<SerialQueue>("editor.scan");
    }
    autoMaskScanner_ = scanner;
    autoMaskFed_ = Fed{doc_, session_, settings};
    watchAutoMask(scanner);
    showAutoCovers(scanner);
    prioritizeAutoMask();
}

void EditorModel::watchAutoMask(std::shared_ptr<EditorScanner> scanner) {
    scanner->setChangeHandler([weak = weak(), owner = std::weak_ptr<EditorScanner>(scanner)] {
        MainQueue::post([weak, owner] {
            const auto model = weak.lock();
            const auto scanner = owner.lock();
            if (model && scanner && model->autoMaskScanner_ == scanner) {
                model->showAutoCovers(scanner);
            }
        });
    });
}

void EditorModel::showAutoCovers(std::shared_ptr<EditorScanner> scanner) {
    if (!scanQueue_) {
        return;
    }
    if (coverRefreshFor_.lock() == scanner) {
        coverRefreshAgain_ = true;
        return;
    }
    coverRefreshFor_ = scanner;
    coverRefreshAgain_ = false;
    scanQueue_->async([weak = weak(), scanner] {
        auto plan = std::make_shared<CoverPlanSet>(scanner->plan());
        const double progress = scanner->progress();
        const bool failed = scanner->hasFailed();
        const int dismissed = scanner->dismissedCount();
        MainQueue::post([weak, scanner, plan, progress, failed, dismissed] {
            const auto model = weak.lock();
            if (!model) {
                return;
            }
            if (model->coverRefreshFor_.lock() == scanner) {
                model->coverRefreshFor_.reset();
            }
            if (model->autoMaskScanner_ != scanner) {
                return;
            }
            if (model->coverRefreshAgain_) {
                // Results changed while these were read: read them once more.
                model->coverRefreshAgain_ = false;
                MainQueue::post([weak, scanner] {
                    if (const auto model = weak.lock()) {
                        model->showAutoCovers(scanner);
                    }
                });
            }
            model->assign(model->autoMaskProgress_, progress, EditorField::autoMaskProgress);
            model->assign(model->autoMaskFailed_, failed, EditorField::autoMaskFailed);
            model->assign(model->autoMaskDismissedCount_, static_cast<std::int64_t>(dismissed),
                          EditorField::autoMaskDismissedCount);
            if (!model->session_ || model->host_.coverHolder() == model->session_.get()) {
                return;
            }
            model->session_->setAutoCovers(*plan);
            model->bumpRevision();
        });
    });
}

void EditorModel::stopAutoMask() {
    if (!autoMaskScanner_) {
        return;
    }
    std::shared_ptr<EditorScanner> scanner = std::move(autoMaskScanner_);
    autoMaskScanner_.reset();
    autoMaskFed_.reset();
    scanner->setChangeHandler({});
    assign(autoMaskProgress_, 1.0, EditorField::autoMaskProgress);
    assign(autoMaskFailed_, false, EditorField::autoMaskFailed);
    assign(autoMaskDismissedCount_, std::int64_t{0}, EditorField::autoMaskDismissedCount);
    if (session_ && host_.coverHolder() != session_.get()) {
        session_->setAutoCovers(std::nullopt);
        bumpRevision();
    }
    // An export of this project uses the scanner until it ends.
    std::optional<std::shared_future<void>> exportRun = host_.runningExport(url_);
    MainQueue::runInBackground(
        [scanner, exportRun] {
            if (exportRun && exportRun->valid()) {
                exportRun->wait();
            }
            scanner->stop();
            return true;
        },
        [](MainQueue::Outcome<bool>) {});
}

void EditorModel::prioritizeAutoMask() {
    if (!autoMaskScanner_ || !session_ || !scanQueue_) {
        return;
    }
    const double sourceMs = session_->tracks()->timeline->sourceTimeAtOutput(currentMs_);
    scanQueue_->async([scanner = autoMaskScanner_, sourceMs] { scanner->prioritize(sourceMs); });
}

}  // namespace tavrin
