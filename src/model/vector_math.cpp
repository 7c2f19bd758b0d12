/*
 * Takes the floored logs of a whole probability vector in one Eigen array expression.
 */
#include "model/vector_math.h"

#include "model/race.h"

#include <Eigen/Dense>

namespace tarbek::model {

std::vector<double> flooredLogs(const std::vector<double>& probabilities)
{
    std::vector<double> logs(probabilities.size());
    const auto size = static_cast<Eigen::Index>(probabilities.size());
    // The maps are views of the vectors' own storage, so logs must have its full size before this
    // assignment writes through it.
    Eigen::Map<Eigen::ArrayXd>(logs.data(), size) =
        Eigen::Map<const Eigen::ArrayXd>(probabilities.data(), size).max(kSmallestProbability).log();
    return logs;
}

} // namespace tarbek::model
