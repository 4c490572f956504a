#include "TavrinCore/Editor/EditorLog.h"

TAVRIN_LOG_CATEGORY(editorLog, "editor")
