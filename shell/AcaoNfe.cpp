#include "AcaoNfe.h"

#include "MenuPrincipal.h"
#include "frmPrincipal.h"

#include <core/negocio/TabelasIbge.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/Uteis.h>
#include <data/dtmGerencia.h>
#include <data/dtmNFE.h>
#include <data/frmPathIB.h>
#include <fiscal/nfe/RegistroNfe.h>
#include <fiscal/nfe/ComandosConfiNFE.h>
#include <fiscal/nfe/NumerosAbertos.h>
#include <fiscal/nfe/TextoNfe.h>
#include <fiscal/nfe/frmConfiNFE.h>
#include <fiscal/nfe/frmPrintNotasQel.h>

#include <memory>

namespace {

std::unique_ptr<TdtmNFE> g_nfe;
std::unique_ptr<TfrmConfiNFE> g_configNfe;
std::unique_ptr<TfrmPrintNotasQel> g_console;
const QString kItemVerificaArquivos = QStringLiteral("Verificaaberturadearquivos2");

} // namespace

void registraNfe()
{
    vk::nfe::registraGanchoEstruturaFiscal();
    TfrmPrincipal::RegistraCriacaoInicial(QStringLiteral("dtmNFE"), [] {
        if (!dtmNFE && frmPathIB) g_nfe = std::make_unique<TdtmNFE>(*frmPathIB);
    });
    TfrmPrincipal::RegistraCriacaoInicial(QStringLiteral("frmConfiNFE"), [] {
        if (!frmConfiNFE && dtmNFE) {
            g_configNfe = std::make_unique<TfrmConfiNFE>(*dtmNFE, tabelasIbge);
            // Its "Comandos úteis", owned by the window.
            new vk::nfe::ComandosConfiNFE(*g_configNfe, *dtmNFE, [] { return frmPrintNotasQel; }, vk::nfe::relogioReal(), tabelasIbge);
        }
        // The sends write their documents with the text writer.
        if (dtmNFE && tabelasIbge) vk::nfe::instalaEscritorTextoDocumento(*dtmNFE, *tabelasIbge);
        // The fiscal console, through which the other screens emit.
        if (!frmPrintNotasQel && dtmNFE) {
            g_console = std::make_unique<TfrmPrintNotasQel>(*dtmNFE, tabelasIbge);
            frmPrintNotasQel = g_console.get();
            // The document numbers a stopped run drew and left open: given back, closed, or
            // voided through the emitter, before any new document draws one.
            if (frmFuncoesAplicativo) {
                try {
                    dtmNFE->dtmConectBanco(true);
                } catch (const std::exception&) {
                }
                for (const QString& aviso : vk::nfe::resolveNumerosAbertos(*frmFuncoesAplicativo, *frmPrintNotasQel))
                    MensagemAtencao(aviso);
            }
        }
    });
    RegistraAcaoMenu(QStringLiteral("Configuraonotafiscaleletrnica1"), [] {
        if (frmConfiNFE) frmConfiNFE->mostra();
    });
    // "Verifica abertura de arquivos": every table of the fiscal database opened under one run
    // id and closed again; a table that does not open says so through the program's error.
    RegistraAcaoMenu(kItemVerificaArquivos, [] {
        if (!dtmNFE || !dtmGerencia) return;
        const QString id = dtmGerencia->ControlFileActive(QStringLiteral("add_id"), QString(), QString());
        dtmNFE->dtmNFEOpen({QStringLiteral("all")});
        dtmNFE->dtmNFEClose_Control(id);
    });
}

void encerraNfe()
{
    // Nothing of this run is made again by a later main window of the same process.
    TfrmPrincipal::RegistraCriacaoInicial(QStringLiteral("dtmNFE"), nullptr);
    TfrmPrincipal::RegistraCriacaoInicial(QStringLiteral("frmConfiNFE"), nullptr);
    RemoveAcaoMenu(QStringLiteral("Configuraonotafiscaleletrnica1"));
    RemoveAcaoMenu(kItemVerificaArquivos);
    vk::nfe::removeEscritorTextoDocumento();
    g_configNfe.reset();
    g_console.reset();
    g_nfe.reset();
}
