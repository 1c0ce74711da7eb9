#pragma once
// The 96 layout templates that serve when the print settings name no template file: 12 layouts (index 0
// one graph; 1-4 two to sixteen graphs; 5-8 two to sixteen rows of one time axis; 9-11 one, two or four
// XY graphs) in 8 groups fitted to the printer orientation, the instrument family and the paper.
namespace quon {

enum BuiltInTemplateGroup : int {
    TemplateLandscapeOtherA3 = 0,
    TemplateLandscapeOtherNotA3 = 1,
    TemplatePortraitOtherA3 = 2,
    TemplatePortraitOtherNotA3 = 3,
    TemplateLandscapeFamilyAA3 = 4,
    TemplateLandscapeFamilyANotA3 = 5,
    TemplatePortraitFamilyAA3 = 6,
    TemplatePortraitFamilyANotA3 = 7,
};

inline constexpr int kBuiltInTemplateGroups = 8;
inline constexpr int kBuiltInTemplatesPerGroup = 12;
// The paper size code of A3 paper in the printer's settings.
inline constexpr int kPaperSizeA3 = 8;

// Instrument types 0, 1, 4, 12, 15 and 17 print with the family-A layouts.
bool TemplateFamilyA(int machineType);

BuiltInTemplateGroup GetBuiltInTemplateGroup(bool portrait, bool familyA, bool paperA3);

// The layout index for a job: `prtTemplate` for a time-axis job (kind 1), `prtTemplateXY` for an XY job
// (kind 2), 0 for any other kind; an index outside 0-11 becomes 0.
int BuiltInTemplateIndex(int jobKind, int prtTemplate, int prtTemplateXY);

// The text of a layout, alive for the life of the program; `index` outside 0-11 gives index 0.
const char* GetBuiltInTemplate(BuiltInTemplateGroup group, int index);

}  // namespace quon
