// The report kinds by their <class> names, registered once by the program.
#pragma once

void registerReportClasses();

class QVReport;

// A report made by type (New Report... > New...) is named after its type; beyond its kind's
// defaults it takes what that name promises: the count and the unused numbers count channels,
// the channel hookup is sorted and divided by channel. Reports made any other way keep the
// kinds' defaults.
void setupReportMadeByType(QVReport &report);
