/*
 * Runs the converter's own option translation on a made-up command line and returns the word after
 * its first "-c:v". It returns empty on an error or a video copy.
 */
#include "ConverterEncoderName.h"

#include "LegacyOptionTranslator.h"

std::string ConverterEncoderName(const std::string& codec) {
    const ConversionPlan plan =
        translateLegacyOptions({"-i", "source", "-vcodec", codec, "target"});
    if (!plan.error.empty() || plan.videoCopied) {
        return {};
    }
    const std::vector<std::string>& options = plan.outputOptions;
    for (std::size_t i = 0; i + 1 < options.size(); ++i) {
        if (options[i] == "-c:v") {
            return options[i + 1];
        }
    }
    return {};
}
