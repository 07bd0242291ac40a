#include "online/GerenciadorPreAtendimento.h"

void GerenciadorPreAtendimento::StartAlt() {}
