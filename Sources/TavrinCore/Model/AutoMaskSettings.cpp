#include "TavrinCore/Model/AutoMaskSettings.h"

#include <QString>
#include <QStringList>

#include <unordered_set>

namespace tavrin {

namespace {

constexpr std::string_view sensitiveDataKey = "autoMaskSensitiveData";
constexpr std::string_view facesKey = "autoMaskFaces";
constexpr std::string_view phrasesKey = "sensitiveDataCustomPhrases";
constexpr std::string_view expandKey = "sensitiveDataExpandPx";
constexpr std::string_view dismissedKey = "tavrinDismissedSensitiveItems";

bool readFlag(const JSONTree* processing, std::string_view key) {
    const JSONTree* value = processing == nullptr ? nullptr : processing->find(key);
    return value != nullptr && value->isBool() && *value->boolIf();
}

std::vector<std::string> readTexts(const JSONTree* processing, std::string_view key) {
    std::vector<std::string> texts;
    const JSONTree* value = processing == nullptr ? nullptr : processing->find(key);
    if (const auto* array = value == nullptr ? nullptr : value->arrayIf()) {
        for (const JSONTree& element : *array) {
            if (const auto* text = element.stringIf()) {
                texts.push_back(*text);
            }
        }
    }
    return texts;
}

void writeFlag(JSONTree& processing, std::string_view key, bool on) {
    if (on) {
        processing[key] = JSONTree(true);
    } else {
        processing.erase(key);
    }
}

void writeTexts(JSONTree& processing, std::string_view key, const std::vector<std::string>& texts) {
    if (texts.empty()) {
        processing.erase(key);
        return;
    }
    JSONTree::Array array(texts.begin(), texts.end());
    processing[key] = JSONTree(std::move(array));
}

}  // namespace

AutoMaskSettings::AutoMaskSettings(const JSONTree* processing)
    : hidesSensitiveData(readFlag(processing, sensitiveDataKey)),
      hidesFaces(readFlag(processing, facesKey)),
      customPhrases(readTexts(processing, phrasesKey)),
      dismissedItemIDs(readTexts(processing, dismissedKey)) {
    const JSONTree* expand = processing == nullptr ? nullptr : processing->find(expandKey);
    if (const auto number = expand == nullptr ? std::nullopt : expand->number()) {
        expandPx = *number;
    }
}

void AutoMaskSettings::applyTo(JSONTree& processing, const AutoMaskSettings& previous) const {
    if (hidesSensitiveData != previous.hidesSensitiveData) {
        writeFlag(processing, sensitiveDataKey, hidesSensitiveData);
    }
    if (hidesFaces != previous.hidesFaces) {
        writeFlag(processing, facesKey, hidesFaces);
    }
    if (customPhrases != previous.customPhrases) {
        writeTexts(processing, phrasesKey, customPhrases);
    }
    if (expandPx != previous.expandPx) {
        if (expandPx == defaultExpandPx) {
            processing.erase(expandKey);
        } else {
            processing[expandKey] = JSONTree(expandPx);
        }
    }
    if (dismissedItemIDs != previous.dismissedItemIDs) {
        writeTexts(processing, dismissedKey, dismissedItemIDs);
    }
}

std::vector<std::string> AutoMaskSettings::parsePhrases(std::string_view text) {
    std::vector<std::string> phrases;
    std::unordered_set<std::string> seen;
    const QString all = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    for (const QString& piece : all.split(QLatin1Char(','), Qt::KeepEmptyParts)) {
        // QChar::isSpace covers the Unicode white space, line and paragraph separators included.
        QStringList words;
        QString word;
        for (const QChar c : piece) {
            if (c.isSpace()) {
                if (!word.isEmpty()) {
                    words.push_back(word);
                    word.clear();
                }
            } else {
                word.push_back(c);
            }
        }
        if (!word.isEmpty()) {
            words.push_back(word);
        }
        if (words.isEmpty()) {
            continue;
        }
        const QString phrase = words.join(QLatin1Char(' '));
        if (seen.insert(phrase.toLower().toStdString()).second) {
            phrases.push_back(phrase.toStdString());
        }
    }
    return phrases;
}

}  // namespace tavrin
