/*
 * Fills a page template with either the user's template file or a built-in text picked by job
 * kind, layout numbers, orientation, instrument type and A3 paper; `error` is cleared first, so
 * the built-in path reports none.
 */
#include "print/core/select_template.h"

#include "print/core/builtin_templates.h"

namespace quon {

bool SelectTemplate(CPageTemplate& tpl, const TemplateSelection& selection, int jobKind,
                    IMessageSink& messages, int& error)
{
    error = PrintErrorNone;
    if (selection.useTemplateFile)
        return tpl.LoadTemplateFile(selection.templateFilePath, messages, error);
    const int index = BuiltInTemplateIndex(jobKind, selection.prtTemplate, selection.prtTemplateXY);
    const BuiltInTemplateGroup group = GetBuiltInTemplateGroup(
        selection.portrait, TemplateFamilyA(selection.machineType), selection.paperSize == kPaperSizeA3);
    tpl.SetText(GetBuiltInTemplate(group, index));
    return true;
}

}  // namespace quon
