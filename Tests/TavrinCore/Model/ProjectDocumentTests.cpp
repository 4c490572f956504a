#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <variant>
#include <typeinfo>

#include "Support/ProjectPackageBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Foundation/ISODate.h"
#include "TavrinCore/Foundation/JSONErrors.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/FileSystem.h"
#include "TavrinCore/Platform/UserFolders.h"

namespace fs = std::filesystem;

namespace tavrin {
namespace {

using testing::ProjectPackageBuilder;
using testing::TemporaryDirectory;
using testing::folderContents;
using testing::readFile;

JSONTree parse(const std::string& text) { return JSONTree::parse(text); }

JSONTree savedEnvelope(const fs::path& package) { return parse(readFile(package / "project.json")); }

const JSONTree& at(const JSONTree& tree, std::initializer_list<std::variant<const char*, std::size_t>> path) {
    const JSONTree* node = &tree;
    for (const auto& step : path) {
        if (const auto* key = std::get_if<const char*>(&step)) {
            node = node->find(*key);
        } else {
            const auto* array = node->arrayIf();
            node = array != nullptr && std::get<std::size_t>(step) < array->size() ? &(*array)[std::get<std::size_t>(step)]
                                                                                  : nullptr;
        }
        if (node == nullptr) {
            static const JSONTree missing = JSONTree::parse(R"("<missing>")");
            return missing;
        }
    }
    return *node;
}

// An own-schema payload whose every level holds a member that no record knows.
JSONTree payloadWithUnknownMembers() {
    JSONTree payload = ProjectPackageBuilder::ownPayload();
    payload["createdAt"] = "2024-05-01T09:30:12.345Z";
    payload["data"] = parse(R"({"recordingFlags": ["x"]})");
    payload["topExtra"] = parse(R"({"kept": [1, 2.5, "three"]})");
    payload["config"] = parse(R"({"configExtra": "c", "cursor": {"cursorExtra": 5, "size": 60},
                                  "processing": {"improveRecordingQuality01": 0.5}})");
    JSONTree& scene = payload["scenes"].arrayIf()->front();
    scene["sceneExtra"] = true;
    scene["slices"].arrayIf()->front()["sliceExtra"] = "s";
    scene["zooms"].push_back(parse(
        R"({"id":"z1","zoom":2,"type":"follow-click-groups","manualTargetPoint":{"x":0.5,"y":0.5},"isDisabled":false,)"
        R"("sourceStartMs":100,"sourceEndMs":3100,"hasInstantAnimation":false,"zoomExtra":7})"));
    scene["layouts"].push_back(parse(
        R"({"id":"l1","isDisabled":false,"sourceStartMs":0,"sourceEndMs":900,"type":"split-screen",)"
        R"("splitScreen":{"splitDirection":"vertical"},"version":2,"layoutExtra":[true]})"));
    scene["masks"].push_back(parse(
        R"({"id":"m1","sourceStartMs":1,"sourceEndMs":2000,"bounds":[{"x":0,"y":0,"width":10,"height":10}],)"
        R"("maskExtra":{"deep":{"deeper":1}}})"));
    scene["tavrinExportRange"] = parse(R"({"startSourceMs": 250})");
    return payload;
}

TEST(ProjectDocument, OpenAndSaveKeepsUnknownMembersAtEveryLevelAndABackup) {
    TemporaryDirectory folder;
    JSONTree envelope = JSONTree::object();
    envelope["json"] = payloadWithUnknownMembers();
    envelope["meta"] = 7;
    envelope["envelopeExtra"] = "e";
    const fs::path package =
        ProjectPackageBuilder(folder / "Demo.tavrin").projectText(JSONTree::data(envelope, true)).build();
    const std::string original = readFile(package / "project.json");

    ProjectDocument document = ProjectDocument::open(package);
    EXPECT_FALSE(document.isLegacy());
    EXPECT_EQ(document.config.cursor.size, 60);
    document.save();
    EXPECT_EQ(readFile(package / "project.json.bak"), original);
    const std::string firstSave = readFile(package / "project.json");
    document.config.cursor.size = 70;
    document.save();
    EXPECT_EQ(readFile(package / "project.json.bak"), firstSave);
    const JSONTree saved = savedEnvelope(package);
    EXPECT_EQ(at(saved, {"meta"}), JSONTree(7));
    EXPECT_EQ(at(saved, {"envelopeExtra"}), JSONTree("e"));
    const JSONTree& payload = at(saved, {"json"});
    EXPECT_EQ(at(payload, {"topExtra"}), parse(R"({"kept": [1, 2.5, "three"]})"));
    EXPECT_EQ(at(payload, {"data"}), parse(R"({"recordingFlags": ["x"]})"));
    EXPECT_EQ(at(payload, {"createdAt"}), JSONTree("2024-05-01T09:30:12.345Z"));
    EXPECT_EQ(at(payload, {"version"}), JSONTree("4.0.0"));
    EXPECT_EQ(at(payload, {"config", "configExtra"}), JSONTree("c"));
    EXPECT_EQ(at(payload, {"config", "cursor", "cursorExtra"}), JSONTree(5));
    EXPECT_EQ(at(payload, {"config", "cursor", "size"}), JSONTree(70));
    EXPECT_EQ(at(payload, {"config", "processing"}), parse(R"({"improveRecordingQuality01": 0.5})"));
    EXPECT_EQ(at(payload, {"scenes", 0u, "sceneExtra"}), JSONTree(true));
    EXPECT_EQ(at(payload, {"scenes", 0u, "slices", 0u, "sliceExtra"}), JSONTree("s"));
    EXPECT_EQ(at(payload, {"scenes", 0u, "zooms", 0u, "zoomExtra"}), JSONTree(7));
    EXPECT_EQ(at(payload, {"scenes", 0u, "layouts", 0u, "layoutExtra"}), parse("[true]"));
    EXPECT_EQ(at(payload, {"scenes", 0u, "masks", 0u, "maskExtra"}), parse(R"({"deep":{"deeper":1}})"));
    EXPECT_EQ(at(payload, {"scenes", 0u, "tavrinExportRange", "startSourceMs"}), JSONTree(250));
    EXPECT_TRUE(at(payload, {"updatedAt"}).isString());
    EXPECT_TRUE(at(payload, {"lastSave"}).isString());
    EXPECT_FALSE(fs::exists(package / "tavrin.json")) << "no clip sources, no marker from saving";
}

TEST(ProjectDocument, SavingDropsRemovedItemsWithTheirUnknownMembers) {
    TemporaryDirectory folder;
    const fs::path package = ProjectPackageBuilder(folder / "Demo.tavrin").payload(payloadWithUnknownMembers()).build();
    ProjectDocument document = ProjectDocument::open(package);
    document.scenes.front().zooms.clear();
    document.scenes.front().tavrinExportRange.reset();
    document.save();

    const JSONTree payload = testing::projectPayload(package);
    EXPECT_EQ(at(payload, {"scenes", 0u, "zooms"}), JSONTree::array());
    EXPECT_EQ(at(payload, {"scenes", 0u, "tavrinExportRange"}), JSONTree("<missing>"));
    EXPECT_EQ(at(payload, {"scenes", 0u, "masks", 0u, "maskExtra"}), parse(R"({"deep":{"deeper":1}})"));
}

TEST(ProjectDocument, EnvelopeWithoutMetaIsSavedWithTheDefaultMeta) {
    TemporaryDirectory folder;
    const fs::path package = ProjectPackageBuilder(folder / "Demo.tavrin").payload(ProjectPackageBuilder::ownPayload()).build();
    ProjectDocument::open(package).save();
    EXPECT_EQ(at(savedEnvelope(package), {"meta"}),
              parse(R"({"values": {"createdAt": ["Date"], "updatedAt": ["Date"], "lastSave": ["Date"]}, "v": 1})"));
}

// --- Damaged packages

struct DamagedCase {
    const char* name;
    std::function<void(ProjectPackageBuilder&)> damage;
    // Empty when the package opens.
    std::string message;
    std::function<bool(const std::exception&)> isExpectedType;
};

template <class Error>
std::function<bool(const std::exception&)> is() {
    return [](const std::exception& error) { return dynamic_cast<const Error*>(&error) != nullptr; };
}

TEST(ProjectDocument, DamagedPackagesOpenOrFailAsTheyShouldAndStayUnchanged) {
    const std::vector<DamagedCase> cases = {
        {"missing project.json", [](ProjectPackageBuilder&) {}, "Couldn’t read “<package>/project.json”: No such file or directory",
         is<FileSystemError>()},
        {"truncated JSON", [](ProjectPackageBuilder& b) { b.projectText(R"({"json": {"version": "4.0.0", "na)"); },
         "", is<JSONParseError>()},
        {"top level is an array", [](ProjectPackageBuilder& b) { b.projectText("[1, 2]"); },
         "Invalid project: Expected a JSON object", is<StudioError>()},
        {"only a meta", [](ProjectPackageBuilder& b) { b.projectText(R"({"meta": {"v": 1}})"); },
         "Invalid project: project.json has no `json` payload", is<StudioError>()},
        {"json is an array", [](ProjectPackageBuilder& b) { b.projectText(R"({"json": []})"); },
         "Invalid project: project.json has no `json` payload", is<StudioError>()},
        {"configuration that does not decode",
         [](ProjectPackageBuilder& b) { b.payload(parse(R"({"version": "4.0.0", "config": {"cursor": {"size": "big"}}})")); },
         "", is<DecodingError>()},
        {"missing recording/metadata.json",
         [](ProjectPackageBuilder& b) { b.payload(ProjectPackageBuilder::ownPayload()).withoutMetadata(); },
         "Couldn’t read “<package>/recording/metadata.json”: No such file or directory", is<FileSystemError>()},
        {"unknown version", [](ProjectPackageBuilder& b) { b.payload(parse(R"({"version": "1", "name": "Old"})")); }, "", {}},
        {"Dedaruvivida payload", [](ProjectPackageBuilder& b) { b.payload(parse(R"({"name": "Old", "config": {}})")); }, "", {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TemporaryDirectory folder;
        ProjectPackageBuilder builder(folder / "Demo.tavrin");
        testCase.damage(builder);
        const fs::path package = builder.build();
        const auto before = folderContents(package);

        if (testCase.isExpectedType) {
            try {
                ProjectDocument::open(package);
                ADD_FAILURE() << "opened";
            } catch (const std::exception& error) {
                EXPECT_TRUE(testCase.isExpectedType(error)) << typeid(error).name() << ": " << error.what();
                if (!testCase.message.empty()) {
                    std::string expected = testCase.message;
                    if (const auto at = expected.find("<package>"); at != std::string::npos) {
                        expected.replace(at, 9, package.string());
                    }
                    EXPECT_EQ(error.what(), expected);
                }
            }
        } else {
            const ProjectDocument document = ProjectDocument::open(package);
            EXPECT_EQ(document.name, "Old");
            EXPECT_EQ(document.scenes.size(), 1u);
        }
        EXPECT_EQ(folderContents(package), before);
    }
}

TEST(ProjectDocument, SchemaFollowsTheVersionMember) {
    TemporaryDirectory folder;
    const fs::path own = ProjectPackageBuilder(folder / "Own.tavrin").payload(parse(R"({"version": "1"})")).build();
    const ProjectDocument ownDocument = ProjectDocument::open(own);
    EXPECT_FALSE(ownDocument.isLegacy());
    EXPECT_FALSE(ownDocument.rendersLegacyStyle());
    EXPECT_EQ(ownDocument.name, "Own");

    const fs::path legacy = ProjectPackageBuilder(folder / "Old.dedaruvivida").screen(4000).payload(JSONTree::object()).build();
    const ProjectDocument legacyDocument = ProjectDocument::open(legacy);
    EXPECT_TRUE(legacyDocument.isLegacy());
    EXPECT_TRUE(legacyDocument.rendersLegacyStyle());
    ASSERT_EQ(legacyDocument.scenes.size(), 1u);
    EXPECT_EQ(legacyDocument.scenes[0].name, "Default");
    ASSERT_EQ(legacyDocument.scenes[0].slices.size(), 1u);
    EXPECT_EQ(legacyDocument.scenes[0].slices[0].sourceEndMs, 4000);
}

TEST(ProjectDocument, DedaruvividaProjectStaysInItsSchemaUntilMigrated) {
    TemporaryDirectory folder;
    const fs::path package = ProjectPackageBuilder(folder / "Old.dedaruvivida")
                                 .payload(parse(R"({"id": "old", "createdAt": "c", "config": {"legacyExtra": 1},
                                                    "scenes": [{"id": "a", "slices": [], "legacySceneExtra": 2}]})"))
                                 .build();
    ProjectDocument document = ProjectDocument::open(package);
    document.save();
    JSONTree payload = testing::projectPayload(package);
    EXPECT_EQ(at(payload, {"version"}), JSONTree("<missing>"));
    EXPECT_EQ(at(payload, {"config", "legacyExtra"}), JSONTree(1));
    EXPECT_EQ(at(payload, {"scenes", 0u, "legacySceneExtra"}), JSONTree(2));

    document.migrateToCurrentSchema();
    document.save();
    payload = testing::projectPayload(package);
    EXPECT_EQ(at(payload, {"version"}), JSONTree("4.0.0"));
    EXPECT_EQ(at(payload, {"tavrinLegacyStyle"}), JSONTree(true));
    EXPECT_EQ(at(payload, {"id"}), JSONTree("old"));
    EXPECT_EQ(at(payload, {"createdAt"}), JSONTree("c"));
    EXPECT_EQ(at(payload, {"config"}), JSONTree::encode(document.config)) << "written from the record alone";
    EXPECT_EQ(at(payload, {"scenes", 0u, "legacySceneExtra"}), JSONTree("<missing>"));
    EXPECT_EQ(at(payload, {"scenes", 0u, "slices"}).arrayIf()->size(), 1u) << "the implicit slice is now stored";
    EXPECT_FALSE(ProjectDocument::open(package).isLegacy());
}

TEST(ProjectDocument, DedaruvividaSavesRewriteTheAlwaysKeysAndWriteBackAnUndoneChange) {
    TemporaryDirectory folder;
    const fs::path package =
        ProjectPackageBuilder(folder / "Old.dedaruvivida")
            .payload(parse(R"({"config": {"cursorSize": 20, "deviceFrameKey": "ipad", "legacyExtra": 1}})"))
            .build();
    ProjectDocument document = ProjectDocument::open(package);
    document.save();
    JSONTree config = at(testing::projectPayload(package), {"config"});
    EXPECT_EQ(at(config, {"cursorSize"}), JSONTree(1.25));
    EXPECT_EQ(at(config, {"hideCursor"}), JSONTree(false));
    EXPECT_EQ(at(config, {"deviceFrameKey"}), JSONTree("ipad"));
    EXPECT_EQ(at(config, {"legacyExtra"}), JSONTree(1));
    EXPECT_EQ(at(config, {"enableDeviceMockup"}), JSONTree("<missing>")) << "an untouched extras group";

    document.config.device.frameKey = std::string("iphone");
    document.save();
    EXPECT_EQ(at(testing::projectPayload(package), {"config", "deviceFrameKey"}), JSONTree("iphone"));
    // Undone and saved again: the key is written back, although it equals what the document was opened with.
    document.config.device.frameKey = std::string("ipad");
    document.save();
    EXPECT_EQ(at(testing::projectPayload(package), {"config", "deviceFrameKey"}), JSONTree("ipad"));
    EXPECT_EQ(ProjectDocument::open(package).config.device.frameKey.value, "ipad");
}

TEST(ProjectDocument, DedaruvividaProjectWithoutScenesOpensAgainAfterSaving) {
    TemporaryDirectory folder;
    const fs::path package = ProjectPackageBuilder(folder / "Old.dedaruvivida").payload(JSONTree::object()).build();
    ProjectDocument document = ProjectDocument::open(package);
    document.save();
    const ProjectDocument reopened = ProjectDocument::open(package);
    ASSERT_EQ(reopened.scenes.size(), 1u);
    EXPECT_EQ(reopened.scenes[0].id, document.scenes[0].id);
    EXPECT_EQ(reopened.scenes[0].slices, document.scenes[0].slices);
}

TEST(ProjectDocument, ImplicitSliceIsSavedAsAnEmptyListUntilItChanges) {
    TemporaryDirectory folder;
    JSONTree payload = ProjectPackageBuilder::ownPayload();
    payload["scenes"].arrayIf()->front()["slices"] = JSONTree::array();
    const fs::path package = ProjectPackageBuilder(folder / "Demo.tavrin").screen(5000).payload(payload).build();

    ProjectDocument document = ProjectDocument::open(package);
    ASSERT_EQ(document.scenes[0].slices.size(), 1u);
    EXPECT_EQ(document.scenes[0].slices[0].sourceEndMs, 5000);
    document.save();
    EXPECT_EQ(at(testing::projectPayload(package), {"scenes", 0u, "slices"}), JSONTree::array());

    document.scenes[0].slices[0].volume = 0.5;
    document.save();
    EXPECT_EQ(at(testing::projectPayload(package), {"scenes", 0u, "slices", 0u, "volume"}), JSONTree(0.5));
}

// An element that no record can read never takes its list with it: the scenes, zooms and masks beside it are
// read, and the element itself is written back unchanged by every save (the second save also overwrites the
// backup), in either schema.
TEST(ProjectDocument, UnreadableElementsKeepTheirListsAndSurviveEverySave) {
    const JSONTree mask = parse(R"({"id":"m1","sourceStartMs":0,"sourceEndMs":900,"bounds":[]})");
    const JSONTree badMask = parse(R"({"id":"m2","blur":"strong"})");
    struct Case {
        const char* package;
        JSONTree payload;
        const char* zoomsKey;
    };
    JSONTree own = ProjectPackageBuilder::ownPayload();
    JSONTree& ownScene = own["scenes"].arrayIf()->front();
    ownScene["masks"] = JSONTree(JSONTree::Array{mask, 5, badMask});
    ownScene["zooms"] = JSONTree(JSONTree::Array{
        parse(R"({"id":"z1","zoom":2,"type":"manual","manualTargetPoint":{"x":0.5,"y":0.5},"isDisabled":false,)"
              R"("sourceStartMs":100,"sourceEndMs":3100,"hasInstantAnimation":false})")});
    own["scenes"].push_back(3);
    JSONTree legacy = parse(R"({"scenes": [{"id": "S1", "slices": [], "zoomRanges": [{"id": "z1", "zoom": 2,
        "type": "manual", "manualTargetPoint": {"x": 0.5, "y": 0.5}, "isDisabled": false,
        "hasInstantAnimation": false, "startTime": 100, "endTime": 3100}, 4]}, 3]})");
    legacy["scenes"].arrayIf()->front()["masks"] = JSONTree(JSONTree::Array{mask, 5, badMask});
    const std::vector<Case> cases{{"Demo.tavrin", own, "zooms"}, {"Old.dedaruvivida", legacy, "zoomRanges"}};

    for (const auto& c : cases) {
        TemporaryDirectory folder;
        const fs::path package = ProjectPackageBuilder(folder / c.package).payload(c.payload).build();
        ProjectDocument document = ProjectDocument::open(package);
        ASSERT_EQ(document.scenes.size(), 1u) << c.package;
        ProjectScene& scene = document.scenes[0];
        EXPECT_EQ(scene.id, "S1");
        ASSERT_EQ(scene.zooms.size(), 1u) << c.package;
        ASSERT_EQ(scene.masks.size(), 1u) << c.package;
        EXPECT_EQ(scene.masks[0].id, "m1");
        document.save();
        scene.zooms[0].zoom = 3;
        scene.masks[0].blur = 4;
        document.save();

        for (const JSONTree& payload : {testing::projectPayload(package),
                                        at(parse(readFile(package / "project.json.bak")), {"json"})}) {
            const auto& scenes = *at(payload, {"scenes"}).arrayIf();
            ASSERT_EQ(scenes.size(), 2u) << c.package;
            EXPECT_EQ(scenes[1], JSONTree(3));
            EXPECT_EQ(at(scenes[0], {"id"}), JSONTree("S1"));
            const auto& masks = *at(scenes[0], {"masks"}).arrayIf();
            ASSERT_EQ(masks.size(), 3u) << c.package;
            EXPECT_EQ(at(masks[0], {"id"}), JSONTree("m1"));
            EXPECT_EQ(masks[1], JSONTree(5));
            EXPECT_EQ(masks[2], badMask);
        }
        const JSONTree saved = testing::projectPayload(package);
        EXPECT_EQ(at(saved, {"scenes", 0u, "masks", 0u, "blur"}), JSONTree(4)) << c.package;
        EXPECT_EQ(at(saved, {"scenes", 0u, c.zoomsKey, 0u, "zoom"}), JSONTree(3)) << c.package;
        if (std::string(c.zoomsKey) == "zoomRanges") {
            EXPECT_EQ(at(saved, {"scenes", 0u, "zoomRanges", 1u}), JSONTree(4));
        }
    }
}

// Only non-object elements: the document still gets its default scene, and the elements stay.
TEST(ProjectDocument, ScenesWithoutObjectsOpenWithADefaultScene) {
    TemporaryDirectory folder;
    JSONTree payload = ProjectPackageBuilder::ownPayload();
    payload["scenes"] = parse(R"([3, "x"])");
    const fs::path package = ProjectPackageBuilder(folder / "Demo.tavrin").screen(0, "none").payload(payload).build();
    ProjectDocument document = ProjectDocument::open(package);
    ASSERT_EQ(document.scenes.size(), 1u);
    EXPECT_EQ(document.scenes[0].name, "Default");
    EXPECT_EQ(document.recordingDurationMs(), 0);
    document.save();
    const JSONTree saved = testing::projectPayload(package);
    EXPECT_EQ(at(saved, {"scenes", 0u, "slices", 0u, "sourceEndMs"}), JSONTree(0));
    EXPECT_EQ(at(saved, {"scenes", 1u}), JSONTree(3));
    EXPECT_EQ(at(saved, {"scenes", 2u}), JSONTree("x"));
}

JSONTree clipSource(const char* id, double baseMs, double durationMs) {
    JSONTree source = JSONTree::object();
    source["id"] = id;
    source["kind"] = "video";
    source["path"] = std::string("clips/") + id + ".mov";
    source["name"] = id;
    source["baseMs"] = baseMs;
    source["durationMs"] = durationMs;
    source["fit"] = "fit";
    return source;
}

TEST(ProjectDocument, ClipSourcesThatDoNotDecodeSurviveEverySave) {
    TemporaryDirectory folder;
    JSONTree payload = ProjectPackageBuilder::ownPayload();
    JSONTree undecodable = clipSource("c1", 120'000, 5000);
    undecodable["kind"] = "hologram";
    payload["tavrinSources"].push_back(undecodable);
    const fs::path package = ProjectPackageBuilder(folder / "Demo.tavrin").payload(payload).build();

    ProjectDocument document = ProjectDocument::open(package);
    EXPECT_TRUE(document.sources.empty());
    document.save();
    document.save();
    EXPECT_EQ(at(testing::projectPayload(package), {"tavrinSources", 0u, "kind"}), JSONTree("hologram"));
    EXPECT_EQ(at(parse(readFile(package / "project.json.bak")), {"json", "tavrinSources", 0u, "kind"}),
              JSONTree("hologram"));
}

TEST(ProjectDocument, SavingKeepsReferencedClipSourcesAndWritesTheMarker) {
    TemporaryDirectory folder;
    JSONTree payload = ProjectPackageBuilder::ownPayload();
    payload["tavrinSources"].push_back(clipSource("used", 120'000, 5000));
    payload["tavrinSources"].push_back(clipSource("unused", 240'000, 5000));
    JSONTree& slices = payload["scenes"].arrayIf()->front()["slices"];
    JSONTree atEnd = slices.arrayIf()->front();
    atEnd["id"] = "L2";
    atEnd["sourceStartMs"] = 125'000;
    atEnd["sourceEndMs"] = 125'000;
    slices.push_back(atEnd);

    for (const char* name : {"Demo.TAVRIN", "Demo.dedaruvivida"}) {
        SCOPED_TRACE(name);
        JSONTree stored = payload;
        if (std::string_view(name).ends_with("dedaruvivida")) {
            stored.erase("version");
        }
        const fs::path package = ProjectPackageBuilder(folder / name).payload(stored).build();
        ProjectDocument document = ProjectDocument::open(package);
        ASSERT_EQ(document.sources.size(), 2u);
        document.save();
        const JSONTree saved = testing::projectPayload(package);
        ASSERT_EQ(at(saved, {"tavrinSources"}).arrayIf()->size(), 1u) << "a slice starting at the span's end uses it";
        EXPECT_EQ(at(saved, {"tavrinSources", 0u, "id"}), JSONTree("used"));
        if (ProjectFormat::isOwnPackage(package)) {
            EXPECT_EQ(parse(readFile(package / "tavrin.json")), parse(R"({"formatVersion": 2})"));
        } else {
            EXPECT_FALSE(fs::exists(package / "tavrin.json"));
        }
    }
}

TEST(ProjectDocument, FirstSaveOfAPackageWithoutProjectFileMakesNoBackup) {
    TemporaryDirectory folder;
    const fs::path source = ProjectPackageBuilder(folder / "Demo.tavrin").payload(ProjectPackageBuilder::ownPayload()).build();
    ProjectDocument document = ProjectDocument::open(source);
    fs::remove(source / "project.json");
    document.save();
    EXPECT_TRUE(fs::exists(source / "project.json"));
    EXPECT_FALSE(fs::exists(source / "project.json.bak"));
}

TEST(ProjectDocument, InterruptedSaveLeavesThePreviousProjectFile) {
    using AtomicFile::Step;
    for (const Step step : {Step::createTemporary, Step::write, Step::flush, Step::rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        TemporaryDirectory folder;
        const fs::path package =
            ProjectPackageBuilder(folder / "Demo.tavrin").payload(ProjectPackageBuilder::ownPayload()).build();
        const std::string original = readFile(package / "project.json");
        ProjectDocument document = ProjectDocument::open(package);
        document.name = "Renamed";
        document.autoMask.hidesFaces = true;
        {
            AtomicFile::ScopedFault fault(step, "project.json");
            EXPECT_THROW(document.save(), AtomicFileError);
        }
        EXPECT_EQ(readFile(package / "project.json"), original);
        EXPECT_EQ(readFile(package / "project.json.bak"), original);
        EXPECT_EQ(fs::directory_iterator(package) == fs::directory_iterator(), false);
        for (const auto& entry : fs::directory_iterator(package)) {
            EXPECT_FALSE(entry.path().filename().string().starts_with(".project.json")) << "temporary file left";
        }

        // The document is as it was before the failed save: the next save still writes the changed settings.
        document.save();
        EXPECT_EQ(at(testing::projectPayload(package), {"name"}), JSONTree("Renamed"));
        EXPECT_EQ(at(testing::projectPayload(package), {"config", "processing", "autoMaskFaces"}), JSONTree(true));
    }
}

TEST(ProjectDocument, SaveThatCannotKeepABackupWritesNothing) {
    TemporaryDirectory folder;
    const fs::path package = ProjectPackageBuilder(folder / "Demo.tavrin").payload(ProjectPackageBuilder::ownPayload()).build();
    const auto before = folderContents(package);
    ProjectDocument document = ProjectDocument::open(package);
    document.name = "Changed";
    AtomicFile::ScopedFault fault(AtomicFile::Step::rename, "project.json.bak");
    EXPECT_THROW(document.save(), AtomicFileError);
    EXPECT_EQ(folderContents(package), before);
}

TEST(ProjectDocument, AutoMaskSettingsAreWrittenOnlyWhenTheyChange) {
    TemporaryDirectory folder;
    JSONTree payload = ProjectPackageBuilder::ownPayload();
    payload["config"] = parse(R"({"processing": {"autoMaskFaces": "odd", "sensitiveDataExpandPx": 12}})");
    const fs::path package = ProjectPackageBuilder(folder / "Demo.tavrin").payload(payload).build();
    ProjectDocument document = ProjectDocument::open(package);
    EXPECT_EQ(document.autoMask.expandPx, 12);
    document.save();
    EXPECT_EQ(at(testing::projectPayload(package), {"config", "processing"}),
              parse(R"({"autoMaskFaces": "odd", "sensitiveDataExpandPx": 12})"));

    document.autoMask.expandPx = 8;
    document.autoMask.hidesSensitiveData = true;
    document.save();
    EXPECT_EQ(at(testing::projectPayload(package), {"config", "processing"}),
              parse(R"({"autoMaskFaces": "odd", "autoMaskSensitiveData": true})"));
}

TEST(ProjectDocument, DropInvertedRangesRemovesOnlyEmptyOrInvertedItems) {
    TemporaryDirectory folder;
    const fs::path package = ProjectPackageBuilder(folder / "Demo.tavrin").payload(payloadWithUnknownMembers()).build();
    ProjectDocument document = ProjectDocument::open(package);
    EXPECT_FALSE(document.dropInvertedRanges());
    document.scenes[0].zooms[0].sourceEndMs = document.scenes[0].zooms[0].sourceStartMs;
    document.scenes[0].masks[0].sourceEndMs = 0;
    EXPECT_TRUE(document.dropInvertedRanges());
    EXPECT_TRUE(document.scenes[0].zooms.empty());
    EXPECT_TRUE(document.scenes[0].masks.empty());
    EXPECT_EQ(document.scenes[0].layouts.size(), 1u);
}

TEST(ProjectDocument, DatesAreUTCTextsWithMilliseconds) {
    const std::chrono::system_clock::time_point time{std::chrono::milliseconds(1'714'555'812'345)};
    EXPECT_EQ(ISODate::withFractional(time), "2024-05-01T09:30:12.345Z");
    EXPECT_EQ(ISODate::withFractional(time + std::chrono::microseconds(999)), "2024-05-01T09:30:12.345Z");
}

TEST(ProjectDocument, StableHashAndCacheFolder) {
    EXPECT_EQ(ProjectDocument::stableHash(""), "33niihzj4ux45");
    EXPECT_EQ(ProjectDocument::stableHash("abc"), "3ij4032qvzk23");

    TemporaryDirectory folder;
    const std::string caches = (folder / "caches").string();
    testing::ScopedEnvironment environment("XDG_CACHE_HOME", caches);
    const fs::path package = ProjectPackageBuilder(folder / "Demo.tavrin").payload(ProjectPackageBuilder::ownPayload()).build();
    fs::create_directories(folder / "x");
    const ProjectDocument document = ProjectDocument::open(folder.path() / "x" / ".." / "Demo.tavrin" / "");
    EXPECT_EQ(document.cachePath(),
              folder / "caches" / "Tavrin" / ("P1-" + ProjectDocument::stableHash(package.string())));

    JSONTree payload = ProjectPackageBuilder::ownPayload();
    payload["id"] = "../../elsewhere";
    ProjectPackageBuilder(folder / "Bad.tavrin").payload(payload).build();
    try {
        (void)ProjectDocument::open(folder / "Bad.tavrin").cachePath();
        ADD_FAILURE() << "an id with a slash named a folder";
    } catch (const StudioError& error) {
        EXPECT_EQ(error.description(), "Invalid project: the project id “../../elsewhere” can’t name a cache folder");
    }
}

TEST(ProjectDocument, ClipPathsMustStayInsideThePackage) {
    TemporaryDirectory folder;
    const fs::path package = ProjectPackageBuilder(folder / "Demo.tavrin").payload(ProjectPackageBuilder::ownPayload()).build();
    fs::create_directories(package / "clips");
    fs::create_directories(folder / "outside");
    fs::create_symlink(folder / "outside", package / "clips" / "escape");
    fs::create_symlink("../recording", package / "clips" / "inner");
    const ProjectDocument document = ProjectDocument::open(package);

    ClipSource source;
    source.path = "clips/a.mov";
    EXPECT_EQ(document.pathFor(source), package / "clips" / "a.mov");
    source.path = "clips/inner/metadata.json";
    EXPECT_EQ(document.pathFor(source), package / "clips" / "inner" / "metadata.json");
    for (const char* path : {"../Other.tavrin/clip.mov", "clips/../../x.mov", "/etc/passwd", "clips/escape/a.mov"}) {
        SCOPED_TRACE(path);
        source.path = path;
        try {
            (void)document.pathFor(source);
            ADD_FAILURE() << "accepted";
        } catch (const StudioError& error) {
            EXPECT_EQ(error.description(),
                      std::string("Invalid project: the path “") + path + "” leads outside “Demo.tavrin”");
        }
    }
    for (const char* path : {"", ".", "clips/.."}) {
        SCOPED_TRACE(path);
        source.path = path;
        EXPECT_THROW((void)document.pathFor(source), StudioError);
    }
}

TEST(ProjectDocument, RecordingDurationFallsBackToTheTopLevelSessions) {
    TemporaryDirectory folder;
    const fs::path package = ProjectPackageBuilder(folder / "Demo.tavrin").screen(0, "none").payload(ProjectPackageBuilder::ownPayload()).build();
    RecordingMetadata metadata;
    metadata.sessions = std::vector{RecorderSession(4321, 0, 4321)};
    const std::string text = JSONTree::data(JSONTree::encode(metadata), true);
    std::ofstream(package / "recording" / "metadata.json") << text;
    const ProjectDocument document = ProjectDocument::open(package);
    EXPECT_EQ(document.displaySession(), nullptr);
    EXPECT_EQ(document.recordingDurationMs(), 4321);
    EXPECT_TRUE(document.canChangeCrop());
}

}  // namespace
}  // namespace tavrin
