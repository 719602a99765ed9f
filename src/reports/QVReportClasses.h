// The report kinds by their <class> names, registered once by the program.
#pragma once

void registerReportClasses();
