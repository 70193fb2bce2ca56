// Installing the shipped sample into a plan folder: all its files or none.
#pragma once

#include <QString>
#include <QStringList>

namespace hx::sample {

// The files of the sample plan beside its index entry, by extension.
const QStringList& sampleExtensions();
// True when every file of the plan `name` is in the folder (stored path,
// ending in "\"). An install writes them all or none, so a set that is all
// there is one install's (or the user's own since), never a mix of two.
bool sampleIsWhole(const QString& dataDir, const QString& name);

// Writes the sample house as `name` into the plan folder `dataDir` with the
// program folder `appDir` (both stored paths ending in "\"). Its files and
// the folder's updated index are made in a folder of their own first and then
// replace their targets together, all or none: when that fails, the folder
// holds what it held before. With `keep` a whole sample already there is
// left as the user made it; a part of one is replaced. The folder's lock is
// held throughout, and whatever an install or a save cut short left there is
// made whole first (each set put back or finished is told in `told`), and
// the staging folders of installs cut short are removed: only real folders
// holding an install's marker (an entry of that name that is anything else
// is left as it is and told). False with the reasons in `errors` when the
// sample could not be written, or a set left there could not be made whole.
bool installSample(const QString& appDir, const QString& dataDir, const QString& name, bool keep, QStringList& errors,
                   QStringList* told = nullptr);

}  // namespace hx::sample
