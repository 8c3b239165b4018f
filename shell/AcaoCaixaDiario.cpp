#include "AcaoCaixaDiario.h"
#include "ModuloReceber.h"

#include "MenuPrincipal.h"
#include "frmPrincipal.h"

#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>
#include <platform/ui/ModalDoor.h>
#include <pos/cashdesk/MrgMovCaixa.h>
#include <pos/cashdesk/MrgRelatoriosFiscais.h>
#include <pos/cashdesk/frmAberturaCx.h>
#include <pos/cashdesk/frmFechamentoCx.h>
#include <pos/cashdesk/frmLancamentosCx.h>
#include <pos/cashdesk/frmRecibosCx_V2.h>

#include <memory>

namespace {

const char* const kItens[] = {"Abertura1", "Lanamentoextracaixa1", "Consultaefechamento1", "Movimentosdirios1", "Emissoderecibos1",
                             "CancelamentodeVenda1"};

// The window of a desk item, made with the program's context (the receivables module created
// for the window's length when no other holds it), shown modally and freed.
template <class Janela>
void mostra()
{
    if (!dtmAplicativo || !frmPathIB)
        return;
    auto receberProprio = receberDaJanela();
    dtmReceber->dtmConectBanco(true);
    Janela janela(Contexto::doPrograma(), frmPrincipal);
    vk::ui::execModal(janela);
}

} // namespace

void registraCaixaDiario()
{
    RegistraAcaoMenu(QLatin1String(kItens[0]), &mostra<TfrmAberturaCx>);
    RegistraAcaoMenu(QLatin1String(kItens[1]), &mostra<TfrmLancamentosCx>);
    RegistraAcaoMenu(QLatin1String(kItens[2]), &mostra<TfrmFechamentoCx>);
    RegistraAcaoMenu(QLatin1String(kItens[3]), &mostra<TMrgMovCaixa>);
    RegistraAcaoMenu(QLatin1String(kItens[4]), &mostra<TfrmRecibosCx_V2>);
    RegistraAcaoMenu(QLatin1String(kItens[5]), &mostra<TMrgRelatoriosFiscais>); // "Relatório de impressora fiscal"
}

void encerraCaixaDiario()
{
    for (const char* item : kItens)
        RemoveAcaoMenu(QLatin1String(item));
}
