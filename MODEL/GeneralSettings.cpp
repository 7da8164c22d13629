/*
 * Fills, copies and compares display option sets, leaving the name out of everything but the copy.
 */
#include "MODEL/GeneralSettings.h"

// Both constructors run this over the DisplayOptions initialisers, and five values end up
// different: ShowCOS, ShowCustomer and ShowPerformer go from 0 to 1, ShowTextObjects and
// PageBreaks from 1 to 0.
void GeneralSettings::SetDefaults(GeneralSettings& record) {
    record.ShowCOS = 1;
    record.ShowTitle = 2;
    record.ShowCustomer = 1;
    record.ShowPerformer = 1;
    record.ShowObservers = 0;
    record.ShowRoleNames = 2;
    record.ShowLinkLabels = 1;
    record.ShowNormalLinks = 1;
    record.ShowExceptionLinks = 1;
    record.CycleTimes = 0;
    record.ShowTextObjects = 0;
    record.PageBreaks = 0;
    record.DataIndicator = 0;
}

void GeneralSettings::CopyFrom(GeneralSettings& target, const GeneralSettings& source) {
    target.name.Assign(source.name);
    target.CopyDisplayFrom(source);
}

bool GeneralSettings::Equals(const GeneralSettings& a, const GeneralSettings& b) {
    return DisplayValuesEqual(a, b);
}

// The fields are listed by hand, so a new one must be added here, while CopyDisplayFrom picks it
// up by itself through assignment.
bool DisplayValuesEqual(const DisplayOptions& a, const DisplayOptions& b) {
    return a.ShowCOS == b.ShowCOS && a.ShowTitle == b.ShowTitle &&
           a.ShowCustomer == b.ShowCustomer && a.ShowPerformer == b.ShowPerformer &&
           a.ShowObservers == b.ShowObservers && a.ShowRoleNames == b.ShowRoleNames &&
           a.ShowLinkLabels == b.ShowLinkLabels && a.ShowNormalLinks == b.ShowNormalLinks &&
           a.ShowExceptionLinks == b.ShowExceptionLinks && a.CycleTimes == b.CycleTimes &&
           a.ShowTextObjects == b.ShowTextObjects && a.PageBreaks == b.PageBreaks &&
           a.DataIndicator == b.DataIndicator;
}
