#pragma once

#include <QString>

/// Checks, before a build asks anything, that the safe save of the table could create its
/// file: an existing target (through a link, the linked file) must be a file that may be
/// written, and a temporary file must be possible in the target's folder (it is made and
/// removed at once). Throws ept::Exception("Cannot create file <name>"), the message of the
/// save itself, when not.
void ProbeFileCreatable(const QString& fileName);
