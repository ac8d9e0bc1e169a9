#pragma once

#include <QString>

// A file of the stand-in backend's seed folder (the demo shop, the sample NF-e "nfe_exemplo.xml"), for the
// tests that hand one to the client as a user would.
QString devSeedFile(const QString &name);
