#include "TavrinCore/Scanning/SensitiveScanner.h"

#include <algorithm>
#include <cmath>
#include <future>

#include "TavrinCore/Foundation/CancellationError.h"
#include "TavrinCore/Privacy/SensitiveText.h"

namespace tavrin {

namespace {

ChunkRange rangeOf(const ScanSource& source, int chunk) {
    return source.chunkRange(chunk);
}

}  // namespace

std::string SensitiveScanner::detectionVersion() {
    return "scan" + std::to_string(ScanCache::version) + "-items7-find" + std::to_string(SensitiveText::version);
}

SensitiveScanner::SensitiveScanner(std::vector<ScanSource> sources, std::filesystem::path cacheDirectory,
                                   AutoMaskSettings settings, std::shared_ptr<const TextReader> reader,
                                   std::shared_ptr<const FaceDetector> faceDetector,
                                   std::shared_ptr<const ChunkScanner> chunkScanner)
    : root_(std::move(cacheDirectory)),
      reader_(std::move(reader)),
      faceDetector_(std::move(faceDetector)),
      chunkScanner_(std::move(chunkScanner)),
      sources_(std::move(sources)),
      settings_(std::move(settings)) {
    loading_ = sources_;
    worker_ = std::jthread([this](std::stop_token stop) { work(stop); });
}

SensitiveScanner::~SensitiveScanner() {
    stop();
    if (worker_.joinable()) {
        worker_.join();
    }
}

void SensitiveScanner::setChangeHandler(std::function<void()> handler) {
    const std::lock_guard lock(mutex_);
    changeHandler_ = std::move(handler);
}

std::vector<SensitiveScanner::Pass> SensitiveScanner::passes() const {
    std::vector<Pass> result;
    if (settings_.hidesSensitiveData) {
        result.push_back(Pass::text);
    }
    if (settings_.hidesFaces) {
        result.push_back(Pass::faces);
    }
    return result;
}

std::set<SensitiveScanner::JobKey> SensitiveScanner::neededKeys(const std::optional<std::vector<Range>>& ranges) const {
    std::set<JobKey> keys;
    const std::vector<Pass> on = passes();
    for (const ScanSource& source : sources_) {
        for (int chunk = 0; chunk < source.chunkCount(); ++chunk) {
            const ChunkRange range = rangeOf(source, chunk);
            if (ranges) {
                const bool touched = std::any_of(ranges->begin(), ranges->end(), [&](const Range& r) {
                    return range.endMs + source.spanStartMs >= r.fromMs && range.startMs + source.spanStartMs <= r.toMs;
                });
                if (!touched) {
                    continue;
                }
            }
            for (const Pass pass : on) {
                keys.insert(JobKey{source.key, chunk, pass});
            }
        }
    }
    return keys;
}

bool SensitiveScanner::isDone(const JobKey& key) const {
    const auto found = evidence_.find(key.source);
    if (found == evidence_.end()) {
        return false;
    }
    return key.pass == Pass::text ? found->second.text.contains(key.chunk) : found->second.faces.contains(key.chunk);
}

const ScanSource* SensitiveScanner::source(const std::string& key) const {
    const auto found =
        std::find_if(sources_.begin(), sources_.end(), [&](const ScanSource& s) { return s.key == key; });
    return found == sources_.end() ? nullptr : &*found;
}

std::optional<ChunkJob> SensitiveScanner::nextJob() const {
    std::map<std::string, int> position;
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        position.emplace(sources_[i].key, static_cast<int>(i));
    }
    std::optional<std::tuple<int, int, int, int>> best;
    std::optional<JobKey> chosen;
    std::set<JobKey> candidates;
    for (const JobKey& key : allKeys()) {
        if (isDone(key) || failures_.contains(key)) {
            continue;
        }
        candidates.insert(key);
        int nearness = 3;
        if (priority_ && priority_->first == key.source) {
            if (key.chunk == priority_->second) {
                nearness = 0;
            } else if (key.chunk == priority_->second + 1) {
                nearness = 1;
            } else if (key.chunk == priority_->second - 1) {
                nearness = 2;
            }
        }
        const std::tuple<int, int, int, int> order{wanted_.contains(key) ? 0 : 1, nearness, position[key.source],
                                                   key.chunk};
        if (!best || order < *best) {
            best = order;
            chosen = key;
        }
    }
    if (!chosen) {
        return std::nullopt;
    }
    const ScanSource* from = source(chosen->source);
    ChunkJob job{*from, chosen->chunk, rangeOf(*from, chosen->chunk), false, false};
    job.text = candidates.contains(JobKey{chosen->source, chosen->chunk, Pass::text});
    job.faces = candidates.contains(JobKey{chosen->source, chosen->chunk, Pass::faces});
    return job;
}

void SensitiveScanner::loadPending(std::unique_lock<std::mutex>& lock) {
    const std::vector<ScanSource> pending = loading_;
    lock.unlock();
    // Each source's folder is read on its own thread.
    std::vector<std::future<ScanEvidence>> loads;
    for (const ScanSource& source : pending) {
        loads.push_back(
            std::async(std::launch::async, [this, source] { return ScanSources::loadCache(source, root_); }));
    }
    std::vector<ScanEvidence> loaded;
    for (auto& load : loads) {
        loaded.push_back(load.get());
    }
    lock.lock();
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const auto still = std::find_if(loading_.begin(), loading_.end(),
                                        [&](const ScanSource& s) { return s.key == pending[i].key; });
        if (still == loading_.end()) {
            continue;
        }
        loading_.erase(still);
        // Evidence that jobs produced while the cache was read wins over the cache.
        ScanEvidence merged = std::move(loaded[i]);
        if (const auto existing = evidence_.find(pending[i].key); existing != evidence_.end()) {
            for (auto& [chunk, data] : existing->second.text) {
                merged.text.insert_or_assign(chunk, data);
            }
            for (auto& [chunk, tracks] : existing->second.faces) {
                merged.faces.insert_or_assign(chunk, tracks);
            }
        }
        evidence_[pending[i].key] = std::move(merged);
    }
    touch();
}

void SensitiveScanner::awaitLoaded(std::unique_lock<std::mutex>& lock) {
    while (!loading_.empty()) {
        if (workerDone_) {
            loadPending(lock);
        } else {
            changed_.wait(lock);
        }
    }
}

void SensitiveScanner::touch() {
    ++version_;
    changed_.notify_all();
}

void SensitiveScanner::announce() {
    std::function<void()> handler;
    {
        const std::lock_guard lock(mutex_);
        handler = changeHandler_;
    }
    if (handler) {
        handler();
    }
}

void SensitiveScanner::work(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        if (!loading_.empty()) {
            loadPending(lock);
            lock.unlock();
            announce();
            lock.lock();
            continue;
        }
        const std::optional<ChunkJob> job = nextJob();
        if (!job) {
            changed_.wait(lock, stop, [&] { return !loading_.empty() || nextJob().has_value(); });
            continue;
        }
        ++jobsRun_;
        lock.unlock();
        std::optional<ChunkResult> result;
        std::optional<SensitiveScanError> error;
        try {
            result = chunkScanner_->run(*job, *reader_, *faceDetector_, stop,
                                        [this, &job](double fraction) { scanned(*job, fraction); });
        } catch (const SensitiveScanError& failed) {
            error = failed;
        } catch (const std::exception& failed) {
            error = SensitiveScanError::decode(failed.what());
        }
        if (result && !stop.stop_requested()) {
            const ScanCache cache(root_, job->source.key);
            try {
                if (result->text) {
                    cache.write(*result->text, job->chunk, job->range);
                }
                if (result->tracks) {
                    cache.write(*result->tracks, job->chunk, job->range);
                }
            } catch (const std::exception&) {
                // The results stay in memory for this run; a later run scans the chunk again.
            }
        }
        lock.lock();
        if (stop.stop_requested()) {
            break;
        }
        finished(*job, result ? &*result : nullptr, error);
        lock.unlock();
        announce();
        lock.lock();
    }
    workerDone_ = true;
    changed_.notify_all();
}

void SensitiveScanner::finished(const ChunkJob& job, const ChunkResult* result,
                                const std::optional<SensitiveScanError>& error) {
    const JobKey textKey{job.source.key, job.chunk, Pass::text};
    const JobKey faceKey{job.source.key, job.chunk, Pass::faces};
    if (error) {
        if (job.text) {
            failures_.insert_or_assign(textKey, *error);
        }
        if (job.faces) {
            failures_.insert_or_assign(faceKey, *error);
        }
    } else if (result != nullptr) {
        ScanEvidence& evidence = evidence_[job.source.key];
        if (result->text) {
            evidence.text.insert_or_assign(job.chunk, *result->text);
        }
        if (result->tracks) {
            evidence.faces.insert_or_assign(job.chunk, *result->tracks);
        }
    }
    for (const JobKey& key : {textKey, faceKey}) {
        wanted_.erase(key);
        partial_.erase(key);
    }
    touch();
}

void SensitiveScanner::scanned(const ChunkJob& job, double fraction) {
    const double f = std::min(0.97, fraction);
    bool stored = false;
    {
        const std::lock_guard lock(mutex_);
        for (const auto& [runs, pass] : {std::pair{job.text, Pass::text}, std::pair{job.faces, Pass::faces}}) {
            const JobKey key{job.source.key, job.chunk, pass};
            if (runs && !isDone(key) && f > (partial_.contains(key) ? partial_[key] : 0.0)) {
                partial_[key] = f;
                stored = true;
            }
        }
        if (stored) {
            touch();
        }
    }
    if (stored) {
        announce();
    }
}

void SensitiveScanner::addWantedForWaiters() {
    for (const auto& [id, waiter] : waiters_) {
        for (const JobKey& key : neededKeys(waiter.ranges)) {
            if (!isDone(key)) {
                wanted_.insert(key);
            }
        }
    }
}

void SensitiveScanner::update(const AutoMaskSettings& settings) {
    {
        std::unique_lock lock(mutex_);
        awaitLoaded(lock);
        if (settings == settings_) {
            return;
        }
        settings_ = settings;
        addWantedForWaiters();
        touch();
    }
    announce();
}

void SensitiveScanner::update(const std::vector<ScanSource>& sources) {
    {
        std::unique_lock lock(mutex_);
        if (sources == sources_) {
            return;
        }
        for (const ScanSource& added : sources) {
            const bool known =
                evidence_.contains(added.key) ||
                std::any_of(loading_.begin(), loading_.end(), [&](const ScanSource& s) { return s.key == added.key; });
            if (!known) {
                loading_.push_back(added);
            }
        }
        sources_ = sources;
        touch();
        awaitLoaded(lock);
        addWantedForWaiters();
        touch();
    }
    announce();
}

void SensitiveScanner::prioritize(double sourceMs) {
    const std::lock_guard lock(mutex_);
    auto inSpan = [&](const ScanSource& s) { return sourceMs >= s.spanStartMs && sourceMs <= s.spanEndMs; };
    auto found =
        std::find_if(sources_.begin(), sources_.end(), [&](const ScanSource& s) { return !s.isHost && inSpan(s); });
    if (found == sources_.end()) {
        found =
            std::find_if(sources_.begin(), sources_.end(), [&](const ScanSource& s) { return s.isHost && inSpan(s); });
    }
    if (found == sources_.end()) {
        return;
    }
    const int last = found->kind == ScanSource::Kind::image ? 0 : found->chunkCount() - 1;
    const int chunk =
        std::clamp(static_cast<int>(std::trunc((sourceMs - found->spanStartMs) / ScanSource::chunkMs)), 0, last);
    priority_ = std::pair{found->key, chunk};
    touch();
}

void SensitiveScanner::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        touch();
    }
    worker_.request_stop();
}

void SensitiveScanner::retry() {
    {
        std::unique_lock lock(mutex_);
        awaitLoaded(lock);
        if (failures_.empty()) {
            return;
        }
        failures_.clear();
        touch();
    }
    announce();
}

double SensitiveScanner::progressLocked(const std::optional<std::vector<Range>>& ranges) const {
    double total = 0;
    double done = 0;
    for (const JobKey& key : neededKeys(ranges)) {
        const ScanSource* from = source(key.source);
        const ChunkRange range = rangeOf(*from, key.chunk);
        const double weight = std::max(1.0, range.endMs - range.startMs);
        double fraction = 0;
        if (isDone(key)) {
            fraction = 1;
        } else if (const auto found = partial_.find(key); found != partial_.end()) {
            fraction = found->second;
        }
        total += weight;
        done += std::clamp(fraction, 0.0, 1.0) * weight;
    }
    return total > 0 ? std::min(1.0, done / total) : 1.0;
}

double SensitiveScanner::progress(const std::optional<std::vector<Range>>& ranges) {
    std::unique_lock lock(mutex_);
    awaitLoaded(lock);
    return progressLocked(ranges);
}

std::optional<SensitiveScanError> SensitiveScanner::failure() {
    std::unique_lock lock(mutex_);
    awaitLoaded(lock);
    const std::set<JobKey> all = allKeys();
    // Ordered by source key, then chunk.
    for (const auto& [key, error] : failures_) {
        if (all.contains(key)) {
            return error;
        }
    }
    return std::nullopt;
}

void SensitiveScanner::ensureComplete(const std::optional<std::vector<Range>>& ranges, std::stop_token callerStop,
                                      const std::function<void(double)>& progress) {
    std::unique_lock lock(mutex_);
    if (callerStop.stop_requested() || stopped_) {
        throw CancellationError();
    }
    awaitLoaded(lock);
    if (callerStop.stop_requested() || stopped_) {
        throw CancellationError();
    }
    std::set<JobKey> needed;
    for (const JobKey& key : neededKeys(ranges)) {
        if (!isDone(key)) {
            needed.insert(key);
        }
    }
    if (needed.empty()) {
        return;
    }
    for (const JobKey& key : needed) {
        failures_.erase(key);
        wanted_.insert(key);
    }
    const int id = nextWaiter_++;
    waiters_.emplace(id, Waiter{ranges});
    touch();
    struct Leave {
        SensitiveScanner* scanner;
        int id;
        ~Leave() { scanner->waiters_.erase(id); }
    } leave{this, id};

    double reported = -1;
    while (true) {
        const std::set<JobKey> now = neededKeys(ranges);
        for (const JobKey& key : now) {
            if (const auto failed = failures_.find(key); failed != failures_.end()) {
                throw failed->second;
            }
        }
        if (std::all_of(now.begin(), now.end(), [&](const JobKey& key) { return isDone(key); })) {
            return;
        }
        if (stopped_ || callerStop.stop_requested()) {
            throw CancellationError();
        }
        if (progress) {
            const double fraction = progressLocked(ranges);
            if (fraction != reported) {
                reported = fraction;
                lock.unlock();
                progress(fraction);
                lock.lock();
                continue;
            }
        }
        const std::uint64_t seen = version_;
        changed_.wait(lock, callerStop, [&] { return version_ != seen; });
    }
}

ScanEvidence SensitiveScanner::evidence(const std::string& sourceKey) {
    std::unique_lock lock(mutex_);
    awaitLoaded(lock);
    const auto found = evidence_.find(sourceKey);
    return found == evidence_.end() ? ScanEvidence{} : found->second;
}

int SensitiveScanner::jobsRun() {
    const std::lock_guard lock(mutex_);
    return jobsRun_;
}

}  // namespace tavrin
