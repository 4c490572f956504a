#include "TavrinCore/Prompter/PrompterScript.h"

#include <QString>

namespace tavrin {
namespace {

bool isNewline(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// The text after a marker that ends at `end`, when it is empty or starts with whitespace.
bool markerEndsAt(const QString& line, qsizetype end, QString& rest) {
    if (end < line.size() && !line[end].isSpace()) {
        return false;
    }
    rest = PrompterScript::trimmedOfSpacesAndTabs(line.mid(end));
    return true;
}

PrompterStep step(const QString& line) {
    QString rest;
    if (!line.isEmpty() && (line[0] == u'-' || line[0] == u'\u2022' || line[0] == u'*') && markerEndsAt(line, 1, rest)) {
        return {rest.toStdString(), true};
    }
    qsizetype digits = 0;
    while (digits < line.size() && line[digits] >= u'0' && line[digits] <= u'9') {
        ++digits;
    }
    if (digits > 0 && digits < line.size() && (line[digits] == u'.' || line[digits] == u')') &&
        markerEndsAt(line, digits + 1, rest)) {
        return {rest.toStdString(), true};
    }
    return {line.toStdString(), false};
}

}  // namespace

QString PrompterScript::trimmedOfSpacesAndTabs(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t')) {
        ++start;
    }
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t')) {
        --end;
    }
    return text.mid(start, end - start);
}

PrompterScript::PrompterScript(std::string_view notes) {
    const QString text = QString::fromUtf8(notes.data(), static_cast<qsizetype>(notes.size()));
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isNewline(text[i])) {
            continue;
        }
        PrompterStep parsed = step(PrompterScript::trimmedOfSpacesAndTabs(text.mid(start, i - start)));
        if (!parsed.text.empty()) {
            steps.push_back(std::move(parsed));
        }
        start = i + 1;
    }
}

}  // namespace tavrin
