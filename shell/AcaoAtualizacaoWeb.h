#pragma once
// The automatic update on the main window's 60-second timer: at most once every 900 seconds of
// the day and only while ATUALIZAR_WEB_AUTO is "SIM", one poll of the update catalogue, then the
// pending messages shown. Taken back by encerraAtualizacaoWeb.
void registraAtualizacaoWeb();
void encerraAtualizacaoWeb();

// Whether the timer acts now, given the seconds of the day of its last action (-1: none);
// updates `ultimo` when it does.
bool atualizacaoWebNaVez(int agora, int& ultimo);
