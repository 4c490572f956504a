#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "TavrinCore/AI/AIPrompts.h"
#include "TavrinCore/AI/AIToolSchemas.h"

namespace tavrin {
namespace {

std::set<std::string> toolNames(std::string_view text) {
    std::set<std::string> names;
    const std::string copy(text);
    const std::regex name("tavrin_[a-z_]+[a-z]");
    for (auto it = std::sregex_iterator(copy.begin(), copy.end(), name); it != std::sregex_iterator(); ++it) {
        names.insert(it->str());
    }
    return names;
}

TEST(AIPrompts, NameEveryToolButTwoAndNothingElse) {
    std::set<std::string> catalogue;
    for (const auto& entry : AIToolSchemas::all()) {
        catalogue.insert(entry.name);
    }
    std::set<std::string> mentioned = toolNames(AIPrompts::tutorial);
    mentioned.merge(toolNames(AIPrompts::guide));
    std::set<std::string> unmentioned;
    for (const auto& name : catalogue) {
        if (!mentioned.contains(name)) {
            unmentioned.insert(name);
        }
    }
    for (const auto& name : mentioned) {
        EXPECT_TRUE(catalogue.contains(name)) << name;
    }
    EXPECT_EQ(unmentioned, (std::set<std::string>{"tavrin_session_status", "tavrin_stop_recording"}));
}

TEST(AIPrompts, KeepTheirLayout) {
    for (const std::string_view text : {AIPrompts::tutorial, AIPrompts::guide}) {
        EXPECT_TRUE(text.starts_with("Make "));
        EXPECT_NE(text.find("Never click or type in the person's apps yourself.\n\n1. "), std::string_view::npos);
    }
    EXPECT_NE(AIPrompts::tutorial.find("\n8. "), std::string_view::npos);
    EXPECT_NE(AIPrompts::tutorial.find("\n\nIf the person would rather"), std::string_view::npos);
    EXPECT_NE(AIPrompts::guide.find("\n6. "), std::string_view::npos);
}

}  // namespace
}  // namespace tavrin
