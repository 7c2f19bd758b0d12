#pragma once

#include <vector>

namespace tarbek::model {

// log(max(p, kSmallestProbability)) of each value, through Eigen's
// vectorised log: the library's scalar log, called once a runner from this
// code, pays a register-state penalty on some CPUs and is many times slower.
std::vector<double> flooredLogs(const std::vector<double>& probabilities);

} // namespace tarbek::model
