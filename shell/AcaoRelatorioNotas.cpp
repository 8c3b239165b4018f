#include "AcaoRelatorioNotas.h"
#include "ModuloReceber.h"

#include "AcaoProdutos.h"

#include <core/frmRdp.h>
#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>
#include <reports/sales/JanelaNotas.h>

#include <memory>

void AcaoRelatorioNotaFiscal()
{
    if (!dtmAplicativo || !frmRdp || !frmPathIB)
        return;
    // The customers and their titles live in the receivables database, the cancelled NF-e in the
    // fiscal one: made for the window when no other screen has them.
    auto receber = receberDaJanela();
    std::unique_ptr<TdtmNFE> nfe;
    if (!dtmNFE)
        nfe = std::make_unique<TdtmNFE>(*frmPathIB);
    dtmReceber->dtmConectBanco(true);
    dtmAplicativo->dtmConectBanco(true);
    // The report connection stays connected while the window is open; each run takes a fresh
    // snapshot on it.
    dtmAplicativo->dtmConectBancoMrg(true);
    {
        TMrgNotasBD form(Contexto::doPrograma(), *frmRdp, *dtmAplicativo);
        MostraCadastro(form);
    }
    dtmAplicativo->dtmConectBancoMrg(false);
}
