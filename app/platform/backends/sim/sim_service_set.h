#pragma once
// The set of sim implementations behind InstallSimServices(), one member per service.
namespace arbook {

struct SimServiceSet {
};

}  // namespace arbook
