#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "TavrinCore/Model/AutoMaskSettings.h"
#include "TavrinCore/Privacy/SensitiveScanError.h"
#include "TavrinCore/Scanning/ChunkScan.h"
#include "TavrinCore/Scanning/ScanSource.h"

namespace tavrin {

// Finds private information in a project's scan sources: cuts every source into chunks of 24 s, analyses one
// chunk at a time on its own worker thread (chunks that callers wait for first, then those at and beside the
// playhead), keeps each chunk's results as evidence and in the sealed scan cache, and answers waits, progress
// and failures. Every member may be called from any thread.
class SensitiveScanner {
public:
    // A closed range of project source time in milliseconds.
    struct Range {
        double fromMs = 0;
        double toMs = 0;
    };
    enum class Pass { text, faces };
    struct JobKey {
        std::string source;
        int chunk = 0;
        Pass pass = Pass::text;
        auto operator<=>(const JobKey&) const = default;
    };

    // The text that names the version of the analysis and of the detection rules.
    static std::string detectionVersion();

    SensitiveScanner(std::vector<ScanSource> sources, std::filesystem::path cacheDirectory, AutoMaskSettings settings,
                     std::shared_ptr<const TextReader> reader, std::shared_ptr<const FaceDetector> faceDetector,
                     std::shared_ptr<const ChunkScanner> chunkScanner);
    // Stops and waits for the running chunk job to end.
    ~SensitiveScanner();
    SensitiveScanner(const SensitiveScanner&) = delete;
    SensitiveScanner& operator=(const SensitiveScanner&) = delete;

    // Called on the worker thread after every change of evidence, failures, settings or sources, and after
    // progress reports; it must not call back into the scanner.
    void setChangeHandler(std::function<void()> handler);

    void update(const AutoMaskSettings& settings);
    void update(const std::vector<ScanSource>& sources);
    // Moves the chunk under a project source time to the front of the unwanted work.
    void prioritize(double sourceMs);
    // Ends the scan for good: the running job is asked to stop and its outcome dropped, waits throw
    // CancellationError. Queries keep answering from the evidence there is.
    void stop();
    void retry();

    // Blocks until every chunk the ranges touch (all chunks when absent) is analysed for every pass that is on.
    // Throws the SensitiveScanError of a chunk that failed, or CancellationError when the caller's stop token is
    // triggered or the scanner stops. The progress callback is called on the calling thread while it waits.
    void ensureComplete(const std::optional<std::vector<Range>>& ranges, std::stop_token callerStop = {},
                        const std::function<void(double)>& progress = {});
    double progress(const std::optional<std::vector<Range>>& ranges = std::nullopt);
    std::optional<SensitiveScanError> failure();

    // The evidence of a source so far; empty for an unknown key.
    ScanEvidence evidence(const std::string& sourceKey);
    // Chunk jobs run so far (not those answered from the cache).
    int jobsRun();

private:
    struct Waiter {
        std::optional<std::vector<Range>> ranges;
    };

    std::vector<Pass> passes() const;
    std::set<JobKey> neededKeys(const std::optional<std::vector<Range>>& ranges) const;
    std::set<JobKey> allKeys() const { return neededKeys(std::nullopt); }
    bool isDone(const JobKey& key) const;
    const ScanSource* source(const std::string& key) const;
    std::optional<ChunkJob> nextJob() const;
    void loadPending(std::unique_lock<std::mutex>& lock);
    void finished(const ChunkJob& job, const ChunkResult* result, const std::optional<SensitiveScanError>& error);
    void scanned(const ChunkJob& job, double fraction);
    void addWantedForWaiters();
    void announce();
    void work(std::stop_token stop);
    void awaitLoaded(std::unique_lock<std::mutex>& lock);
    double progressLocked(const std::optional<std::vector<Range>>& ranges) const;
    void touch();

    const std::filesystem::path root_;
    const std::shared_ptr<const TextReader> reader_;
    const std::shared_ptr<const FaceDetector> faceDetector_;
    const std::shared_ptr<const ChunkScanner> chunkScanner_;

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::vector<ScanSource> sources_;
    AutoMaskSettings settings_;
    std::map<std::string, ScanEvidence> evidence_;
    // Sources whose cache is still to be loaded.
    std::vector<ScanSource> loading_;
    std::map<JobKey, SensitiveScanError> failures_;
    std::map<JobKey, double> partial_;
    std::set<JobKey> wanted_;
    std::optional<std::pair<std::string, int>> priority_;
    std::map<int, Waiter> waiters_;
    int nextWaiter_ = 0;
    bool stopped_ = false;
    bool workerDone_ = false;
    // Grows with every change that waits look at.
    std::uint64_t version_ = 0;
    int jobsRun_ = 0;
    std::function<void()> changeHandler_;
    std::jthread worker_;
};

}  // namespace tavrin
