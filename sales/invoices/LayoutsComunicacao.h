#pragma once
// The two communication-service invoice layouts (invoice models 20 and 21): every invoice held
// in the document record printed as text at fixed positions on a pre-printed form, one form per
// invoice, through the text report. Items that do not fit above the footer continue on a new
// form with the header again; the footer goes on the invoice's last form.
#include <fiscal/nfe/RegistroDocumento.h>

#include <QDate>

class ConfigGeralStore;
class TfrmRdp;

namespace vk::notas {

// "edtAddColuna", "edtAddLinha" (empty: 0) and "chkfonte80Brumaster".
struct DeslocamentoLayout {
    int coluna = 0;
    int linha = 0;
    bool oitentaColunas = false;
};
DeslocamentoLayout deslocamentoDaConfig(ConfigGeralStore* config);

// Model 20: 135 columns (80 with the setting), 36 lines a form.
void PrintNota_Brumaster(TfrmRdp& rdp, vk::nfe::RegistroDocumento& reg, const DeslocamentoLayout& d, bool preview = true,
                         const QDate& hoje = QDate::currentDate());
// Model 21: 80 columns, 33 lines a form.
void PrintNota_Brumaster_2(TfrmRdp& rdp, vk::nfe::RegistroDocumento& reg, const DeslocamentoLayout& d, bool preview = true,
                           const QDate& hoje = QDate::currentDate());

} // namespace vk::notas
