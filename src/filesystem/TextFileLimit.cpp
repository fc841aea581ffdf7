// The size limit of the launcher's text configuration files: implements TextFileLimit.h.
#include "filesystem/TextFileLimit.h"

#include "support/Logger.h"

#include <exception>
#include <memory>

namespace tarnwick::filesystem {

InputStream limitTextFileSize(InputStream stream, const std::string& name)
{
    if (!stream.getBuffer() || stream.isEof() || stream.getSize() <= maxTextFileSize)
        return stream;
    try {
        util::Logger::getInstance().error("limitTextFileSize - Text file larger than 64 MiB, read as missing: " + name);
    } catch (const std::exception&) {
        // Out of memory for the message: the file is refused all the same.
    }
    static const std::shared_ptr<IInputStreamBuffer> missing = std::make_shared<EmptyBuffer>();
    return InputStream(missing);
}

} // namespace tarnwick::filesystem
