/*
 * Probes for a running JACK server by opening a client and closing it at once, with the library's
 * messages silenced first; without QUAVRION_HAVE_JACK the answer is no.
 */
#include "platform/JackServer.h"

#ifdef QUAVRION_HAVE_JACK
#include <jack/jack.h>

namespace {
void Quiet(const char*) {}
}  // namespace

void QuietJackMessages() {
  jack_set_error_function(&Quiet);
  jack_set_info_function(&Quiet);
}

bool JackServerAnswers() {
  QuietJackMessages();
  jack_status_t status;
  jack_client_t* client = jack_client_open("Quavrion-probe", JackNoStartServer, &status);
  if (!client) return false;
  jack_client_close(client);
  return true;
}
#else
void QuietJackMessages() {}
bool JackServerAnswers() { return false; }
#endif
