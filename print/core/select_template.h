#pragma once
// Choosing the layout template of a print job: the user's template file, or a built-in layout.
#include "common/message_sink.h"
#include "print/core/page_template.h"

#include <string>

namespace quon {

// The parts of the print settings, the printer and the recording that decide the template.
struct TemplateSelection {
    bool useTemplateFile = false;   // UseTemplateFile
    std::string templateFilePath;   // TemplateFilePath
    int prtTemplate = 0;            // PrtTemplate
    int prtTemplateXY = 0;          // PrtTemplateXY
    bool portrait = false;          // Portrait
    int machineType = 0;            // instrument type of the recording printed
    // Paper size code of the printer's settings; 0 when the printer tells none, which counts as not A3.
    int paperSize = 0;
};

// Sets the template's text for a job of `jobKind` (1 time axis, 2 XY). With a template file, false when it
// cannot be read (`error` as CPageTemplate::LoadTemplateFile gives it); a built-in text always succeeds.
bool SelectTemplate(CPageTemplate& tpl, const TemplateSelection& selection, int jobKind,
                    IMessageSink& messages, int& error);

}  // namespace quon
