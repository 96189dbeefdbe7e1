#pragma once
// The deterministic backends: one sim implementation per device service, installed together
// as the default set-up of the tests and the headless driver. A host installs its real
// backends over them afterwards (hosts/common). Tests reach a sim through SimServices() to
// drive it (grant a permission, report a target) and to read what it observed.
namespace arbook {

struct SimServiceSet;

// Installs every sim implementation into its service slot, each in its start state (everything
// granted, online, "English", a keyboard of 760 pixels, a silent microphone); process-wide and
// idempotent. Slots a host has since filled with a real backend are filled with the sims
// again. The test programs call it before every test, the hosts before they install their
// real backends.
void InstallSimServices();

// The sim implementations; InstallSimServices() creates them on first use.
SimServiceSet& SimServices();

}  // namespace arbook
