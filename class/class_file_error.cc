/*
 * Ends the run on a class file's failure, its host error number turned into code and words.
 */
#include "class/class_file_error.h"

#include "common/platform.h"

namespace zorbi {

void StopWithClassFileError(const ClassFileError& failure) {
  StopWithFileError(FailureCodeForHostError(failure.error, failure.path), failure.site, failure.path,
                    HostErrorText(failure.error));
}

}  // namespace zorbi
