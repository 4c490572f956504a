#include <QSettings>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TavrinCore/Editor/EditorLog.h"
#include "TavrinCore/Editor/EditorModel.h"
#include "TavrinCore/Editor/MainQueue.h"
#include "TavrinCore/Foundation/CancellationError.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Media/ClipThumbnails.h"
#include "TavrinCore/Media/ProjectMedia.h"
#include "TavrinCore/Model/ProjectFormat.h"
#include "TavrinCore/Platform/Debouncer.h"
#include "TavrinCore/Platform/FileBytes.h"
#include "TavrinCore/Session/RenderSession.h"

namespace tavrin {

namespace {

std::string describeError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        return thrown.what();
    } catch (...) {
        return "Unknown error";
    }
}

std::optional<std::filesystem::path> cacheOf(const ProjectDocument& document) {
    try {
        return document.cachePath();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

void EditorModel::load(std::function<void()> done) {
    const auto finish = [&done] {
        if (done) {
            done();
        }
    };
    std::shared_ptr<ProjectDocument> document;
    try {
        document = std::make_shared<ProjectDocument>(ProjectDocument::open(url_));
    } catch (const std::exception& error) {
        assign(loadError_, std::optional<std::string>(error.what()), EditorField::loadError);
        finish();
        return;
    }
    const bool dropped = document->dropInvertedRanges();
    auto endWork = beginWork();
    MainQueue::runInBackground(
        [document] { return ProjectMedia::prepare(*document, true); },
        [weak = weak(), document, dropped, done = std::move(done),
         endWork](MainQueue::Outcome<ProjectMedia> outcome) mutable {
            const auto model = weak.lock();
            if (!model) {
                return;
            }
            if (!outcome.ok()) {
                model->assign(model->loadError_, std::optional<std::string>(describeError(outcome.error)),
                              EditorField::loadError);
                endWork();
                if (done) {
                    done();
                }
                return;
            }
            model->doc_ = document;
            model->observers_.notify(EditorField::doc);
            model->installMedia(*outcome.value);
            if (dropped) {
                model->changed();
            }
            model->assign(model->durationMs_, model->session_->tracks()->timeline->durationMs(),
                          EditorField::durationMs);
            model->restoreLastPlaybackPosition();
            model->rebuildPlayerItem([weak, done = std::move(done), endWork](std::exception_ptr error) mutable {
                if (const auto model = weak.lock(); model && error) {
                    model->assign(model->loadError_, std::optional<std::string>(describeError(error)),
                                  EditorField::loadError);
                }
                endWork();
                if (done) {
                    done();
                }
            });
        });
}

// A new render session for the document and prepared media, with what depends on it.
void EditorModel::installMedia(const ProjectMedia& media) {
    session_ = std::make_shared<RenderSession>(doc_, media);
    observers_.notify(EditorField::session);
    if (!thumbnails_) {
        if (const auto cache = cacheOf(*doc_)) {
            thumbnails_ = std::make_shared<ClipThumbnails>(*cache);
            observers_.notify(EditorField::thumbnails);
        }
    }
    forceManualZoomsIfNeeded(*doc_);
    prepareMesh();
    prepareCutout();
    prepareFaceTrack();
    syncAutoMask();
}

void EditorModel::restoreLastPlaybackPosition() {
    if (!session_) {
        return;
    }
    const std::optional<std::string> bytes = FileBytes::read(url_ / "project.json");
    if (!bytes) {
        return;
    }
    try {
        const JSONTree root = JSONTree::parse(*bytes);
        const JSONTree* json = root.isObject() ? root.find("json") : nullptr;
        const JSONTree* data = json != nullptr && json->isObject() ? json->find("data") : nullptr;
        const JSONTree* value = data != nullptr && data->isObject() ? data->find(lastPlaybackPositionKey) : nullptr;
        const std::optional<double> sourceMs = value != nullptr ? value->number() : std::nullopt;
        if (!sourceMs) {
            return;
        }
        if (const auto output = session_->tracks()->timeline->outputTimeAtSource(*sourceMs)) {
            assign(currentMs_, *output, EditorField::currentMs);
        }
    } catch (const std::exception&) {
        // Not a JSON file: the playhead stays at the start.
    }
}

bool EditorModel::isDedaruVivida() const {
    const auto format = ProjectFormat::fromPath(url_);
    return format && format->kind() == ProjectFormat::dedaruVivida;
}

void EditorModel::saveNow() {
    commitPendingPhrases();
    if (isDirty_ && isDedaruVivida()) {
        moveOffDedaruVivida(true);
        previewRefresh_->flush();
        return;
    }
    if (isDirty_) {
        save();
    }
    previewRefresh_->flush();
}

void EditorModel::save() {
    autosave_->cancel();
    if (isDedaruVivida()) {
        MainQueue::post([weak = weak()] {
            if (const auto model = weak.lock()) {
                model->moveOffDedaruVividaInBackground();
            }
        });
        return;
    }
    if (doc_) {
        // A package that was moved or deleted behind the editor is never written anew at its old place.
        struct stat found{};
        if (::stat(url_.c_str(), &found) != 0 || !S_ISDIR(found.st_mode)) {
            setExportMessage(std::string(saveFailedPrefix) + "The project is no longer at " + url_.string() + ".");
            return;
        }
        try {
            doc_->save();
        } catch (const std::exception& error) {
            setExportMessage(std::string(saveFailedPrefix) + error.what());
            return;
        }
    }
    assign(isDirty_, false, EditorField::isDirty);
    schedulePreviewRefresh();
}

void EditorModel::autosaveFired() {
    if (isInteractiveEdit_ || isSavingCopy_) {
        scheduleAutosave();
        return;
    }
    if (isDirty_) {
        save();
    }
}

void EditorModel::schedulePreviewRefresh() {
    if (!ProjectFormat::isOwnPackage(url_)) {
        return;
    }
    previewRefresh_->schedule([weak = weak()] {
        const auto model = weak.lock();
        if (!model) {
            return;
        }
        const std::filesystem::path package = model->url_;
        if (model->previewTask_) {
            model->previewTask_->request_stop();
        }
        auto stop = std::make_shared<std::stop_source>();
        model->previewTask_ = stop;
        EditorHost* host = &model->host_;
        MainQueue::runInBackground(
            [host, package, stop] { return host->renderPreview(package, stop->get_token()); },
            [stop](MainQueue::Outcome<bool> outcome) {
                if (outcome.ok() || stop->stop_requested()) {
                    return;
                }
                try {
                    std::rethrow_exception(outcome.error);
                } catch (const CancellationError&) {
                } catch (...) {
                    qCWarning(editorLog, "Tavrin: preview failed: %s", describeError(outcome.error).c_str());
                }
            });
    });
}

void EditorModel::restFrame(double sourceMs, std::function<void(std::optional<RestFrame>)> done) {
    if (!session_ || !stillRenderer) {
        done(std::nullopt);
        return;
    }
    MainQueue::runInBackground(
        [session = session_, render = stillRenderer, sourceMs] {
            return render(*session, sourceMs, restStillHeight);
        },
        [done = std::move(done)](MainQueue::Outcome<std::optional<RestFrame>> outcome) {
            done(outcome.ok() ? *outcome.value : std::nullopt);
        });
}

// --- Copies and moves

void EditorModel::saveAs(const std::filesystem::path& destination, bool replacing, std::function<void()> done) {
    const auto finish = [&done] {
        if (done) {
            done();
        }
    };
    if (!doc_) {
        finish();
        return;
    }
    if (host_.isExporting(url_)) {
        setExportMessage("Can't save a copy while exporting");
        finish();
        return;
    }
    if (captionsAreWorking && captionsAreWorking()) {
        setExportMessage("Can't save a copy while generating captions");
        finish();
        return;
    }
    pause();
    autosave_->cancel();
    isSavingCopy_ = true;
    auto endWork = beginWork();
    const auto failed = [](EditorModel& model, const std::string& message) {
        model.setExportMessage(message);
        model.scheduleAutosave();
        model.isSavingCopy_ = false;
    };
    MainQueue::runInBackground(
        [from = url_, destination, replacing] {
            ProjectDocument::copyPackage(from, destination, replacing);
            return true;
        },
        [weak = weak(), destination, failed, done = std::move(done), endWork](MainQueue::Outcome<bool> outcome) mutable {
            const auto model = weak.lock();
            if (!model) {
                return;
            }
            const auto finish = [&] {
                endWork();
                if (done) {
                    done();
                }
            };
            if (!outcome.ok()) {
                failed(*model, describeError(outcome.error));
                finish();
                return;
            }
            std::shared_ptr<ProjectDocument> copy;
            try {
                copy = std::make_shared<ProjectDocument>(model->doc_->savingEdits(destination));
            } catch (const std::exception& error) {
                failed(*model, error.what());
                finish();
                return;
            }
            model->assign(model->isDirty_, false, EditorField::isDirty);
            model->switchDocument(copy, [weak, endWork, done = std::move(done)]() mutable {
                if (const auto model = weak.lock()) {
                    model->schedulePreviewRefresh();
                    model->isSavingCopy_ = false;
                }
                endWork();
                if (done) {
                    done();
                }
            });
        });
}

void EditorModel::finishMove(std::shared_ptr<ProjectDocument> document) {
    assign(isDirty_, false, EditorField::isDirty);
    setExportMessage(std::string(movedPrefix) + document->path().filename().string());
    assign(url_, document->path(), EditorField::url);
    doc_ = document;
    observers_.notify(EditorField::doc);
    isSavingCopy_ = true;
    movingOff_ = true;
    switchDocument(std::move(document), [weak = weak()] {
        const auto model = weak.lock();
        if (!model) {
            return;
        }
        model->isSavingCopy_ = false;
        model->movingOff_ = false;
        auto waiters = std::move(model->movingOffWaiters_);
        model->movingOffWaiters_.clear();
        model->schedulePreviewRefresh();
        for (auto& waiter : waiters) {
            waiter();
        }
    });
}

void EditorModel::cloneCache(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    if (!std::filesystem::exists(from, error) || std::filesystem::exists(to, error)) {
        return;
    }
    std::filesystem::create_directories(to.parent_path(), error);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive, error);
}

bool EditorModel::isBusy() const {
    return (captionsAreWorking && captionsAreWorking()) || host_.isExporting(url_);
}

bool EditorModel::moveOffDedaruVivida(bool force) {
    if (!isDedaruVivida()) {
        return true;
    }
    if (!doc_ || isSavingCopy_) {
        return false;
    }
    if (!force && isBusy()) {
        scheduleAutosave();
        return false;
    }
    autosave_->cancel();
    std::shared_ptr<ProjectDocument> copy;
    try {
        copy = std::make_shared<ProjectDocument>(doc_->savingAsTavrinBeside());
    } catch (const std::exception& error) {
        setExportMessage(std::string(saveFailedPrefix) + error.what());
        return false;
    }
    const auto oldCache = cacheOf(*doc_);
    const auto newCache = cacheOf(*copy);
    if (oldCache && newCache) {
        cloneCache(*oldCache, *newCache);
    }
    finishMove(std::move(copy));
    return true;
}

void EditorModel::moveOffDedaruVividaInBackground(std::function<void(bool)> done) {
    const auto finish = [&done](bool result) {
        if (done) {
            done(result);
        }
    };
    if (!isDedaruVivida()) {
        finish(true);
        return;
    }
    if (!doc_) {
        finish(false);
        return;
    }
    if (isSavingCopy_) {
        if (movingOff_) {
            movingOffWaiters_.push_back([weak = weak(), done = std::move(done)] {
                const auto model = weak.lock();
                if (done) {
                    done(model && !model->isDedaruVivida());
                }
            });
            return;
        }
        finish(!isDedaruVivida());
        return;
    }
    if (isBusy()) {
        scheduleAutosave();
        finish(false);
        return;
    }
    autosave_->cancel();
    isSavingCopy_ = true;
    const std::filesystem::path destination = ProjectDocument::tavrinPath(url_);
    const auto oldCache = cacheOf(*doc_);
    auto endWork = beginWork();
    MainQueue::runInBackground(
        [from = url_, destination] {
            ProjectDocument::copyPackage(from, destination, false);
            return true;
        },
        [weak = weak(), destination, oldCache, done = std::move(done),
         endWork](MainQueue::Outcome<bool> outcome) mutable {
            const auto model = weak.lock();
            if (!model) {
                return;
            }
            const auto fail = [&](const std::string& message) {
                model->isSavingCopy_ = false;
                model->setExportMessage(std::string(saveFailedPrefix) + message);
                endWork();
                if (done) {
                    done(false);
                }
            };
            if (!outcome.ok()) {
                fail(describeError(outcome.error));
                return;
            }
            std::shared_ptr<ProjectDocument> copy;
            try {
                copy = std::make_shared<ProjectDocument>(model->doc_->savingEdits(destination));
            } catch (const std::exception& error) {
                fail(error.what());
                return;
            }
            const auto newCache = cacheOf(*copy);
            MainQueue::runInBackground(
                [oldCache, newCache] {
                    if (oldCache && newCache) {
                        cloneCache(*oldCache, *newCache);
                    }
                    return true;
                },
                [weak, copy, done = std::move(done), endWork](MainQueue::Outcome<bool>) mutable {
                    const auto model = weak.lock();
                    if (!model) {
                        return;
                    }
                    model->isSavingCopy_ = false;
                    model->finishMove(copy);
                    model->movingOffWaiters_.push_back([weak, done = std::move(done), endWork]() mutable {
                        endWork();
                        if (done) {
                            done(static_cast<bool>(weak.lock()));
                        }
                    });
                });
        });
}

void EditorModel::rename(const std::string& name, std::function<void()> done) {
    const std::string trimmed = EditorModel::trimmed(name);
    if (!doc_ || trimmed.empty()) {
        if (done) {
            done();
        }
        return;
    }
    moveOffDedaruVividaInBackground([weak = weak(), trimmed, done = std::move(done)](bool moved) mutable {
        const auto model = weak.lock();
        const auto finish = [&done] {
            if (done) {
                done();
            }
        };
        if (!model || !moved || !model->doc_) {
            finish();
            return;
        }
        const auto format = ProjectFormat::fromPath(model->url_);
        const ProjectFormat kind = format && format->kind() == ProjectFormat::tavrin
                                       ? ProjectFormat(ProjectFormat::tavrin)
                                       : ProjectFormat(ProjectFormat::dedaruVivida);
        const std::string base = ProjectDocument::packageFileName(trimmed, kind);
        if (trimmed == model->doc_->name && base == model->url_.stem().string()) {
            finish();
            return;
        }
        if (model->host_.isExporting(model->url_)) {
            model->setExportMessage("Can't rename while exporting");
            finish();
            return;
        }
        model->pause();
        std::shared_ptr<ProjectDocument> renamed;
        try {
            renamed = std::make_shared<ProjectDocument>(model->doc_->renamingPackage(trimmed));
        } catch (const std::exception& error) {
            model->setExportMessage(std::string(error.what()));
            finish();
            return;
        }
        // Edits not saved yet go with the renamed package, the masking settings included.
        renamed->config = model->doc_->config;
        renamed->scenes = model->doc_->scenes;
        renamed->autoMask = model->doc_->autoMask;
        renamed->carryClipState(*model->doc_);
        model->switchDocument(renamed, std::move(done));
    });
}

void EditorModel::switchDocument(std::shared_ptr<ProjectDocument> document, std::function<void()> done) {
    assign(url_, document->path(), EditorField::url);
    doc_ = std::move(document);
    observers_.notify(EditorField::doc);
    host_.projectOpened(url_);
    if (settings_) {
        settings_->setValue(lastProjectPathKey, QString::fromStdString(url_.string()));
    } else {
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tavrin"), QStringLiteral("Tavrin"))
            .setValue(lastProjectPathKey, QString::fromStdString(url_.string()));
    }
    reloadMedia(std::move(done));
}

// --- Media reload

void EditorModel::reloadMedia(std::function<void()> done) {
    mediaReloadPending_ = true;
    if (done) {
        mediaReloadWaiters_.push_back(std::move(done));
    }
    if (!mediaReloadRunning_) {
        mediaReloadRunning_ = true;
        runReloadLoop();
    }
}

void EditorModel::runReloadLoop() {
    if (!mediaReloadPending_) {
        mediaReloadRunning_ = false;
        auto waiters = std::move(mediaReloadWaiters_);
        mediaReloadWaiters_.clear();
        for (auto& waiter : waiters) {
            waiter();
        }
        return;
    }
    mediaReloadPending_ = false;
    reloadMediaOnce([weak = weak()] {
        if (const auto model = weak.lock()) {
            model->runReloadLoop();
        }
    });
}

void EditorModel::reloadMediaOnce(std::function<void()> done) {
    if (!doc_) {
        done();
        return;
    }
    const std::shared_ptr<ProjectDocument> document = doc_;
    const std::vector<ClipSource> sources = document->sources;
    auto endWork = beginWork();
    // The document is read here, on the main thread; the preparation gets a copy of what it needs.
    auto copy = std::make_shared<ProjectDocument>(*document);
    MainQueue::runInBackground(
        [copy] { return ProjectMedia::prepare(*copy, true); },
        [weak = weak(), document, sources, done = std::move(done),
         endWork](MainQueue::Outcome<ProjectMedia> outcome) mutable {
            const auto model = weak.lock();
            if (!model) {
                return;
            }
            const auto finish = [&] {
                endWork();
                done();
            };
            if (!outcome.ok()) {
                model->assign(model->loadError_, std::optional<std::string>(describeError(outcome.error)),
                              EditorField::loadError);
                model->bumpRevision();
                finish();
                return;
            }
            if (model->doc_ != document || !(model->doc_->sources == sources)) {
                model->mediaReloadPending_ = true;
                finish();
                return;
            }
            model->installMedia(*outcome.value);
            model->assign(model->durationMs_, model->session_->tracks()->timeline->durationMs(),
                          EditorField::durationMs);
            model->rebuildPlayerItem([weak, endWork, done = std::move(done)](std::exception_ptr error) mutable {
                if (const auto model = weak.lock()) {
                    if (error) {
                        model->assign(model->loadError_, std::optional<std::string>(describeError(error)),
                                      EditorField::loadError);
                    }
                    model->bumpRevision();
                }
                endWork();
                done();
            });
        });
}

}  // namespace tavrin
