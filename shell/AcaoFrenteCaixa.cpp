#include "AcaoFrenteCaixa.h"
#include "ModuloReceber.h"

#include "frmPrincipal.h"

#include <base/ModelosImpressora.h>
#include <core/Uteis.h>
#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/ConfigGeral.h>
#include <data/Contexto.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmClientes.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>
#include <devices/frontend/LibFiscal.h>
#include <devices/nfce/frmPrintNFC_E.h>
#include <devices/tef/Tef.h>
#include <devices/tef/frmTEF.h>
#include <devices/tef/frmTEFSitef.h>
#include <finance/receivables/ReceberContasAgrupadas.h>
#include <fiscal/nfe/frmPrintNotasQel.h>
#include <platform/db/Query.h>
#include <platform/ui/ModalDoor.h>
#include <pos/counter/frmFrenteBD.h>
#include <pos/counter/frmLerTroco.h>
#include <pos/cashdesk/EstornoVenda.h>
#include <pos/cashdesk/MrgRelatoriosFiscais.h>

namespace {

// Shows the counter modally with what it needs for its life (its NFC-e receipt form, the change
// donation prompt, the receivables and customer modules); `prepara` sets the window before it is
// shown. Answers the mode the counter ended in.
QString executaFrente(const std::function<void(TfrmFrenteBD&)>& prepara, QWidget* pai)
{
    // The counter's own NFC-e receipt form: its item check, its drawer and, at the close, the
    // DANFE NFC-e.
    std::unique_ptr<TfrmPrintNFC_E> nfce;
    if (LibFiscal) {
        nfce = std::make_unique<TfrmPrintNFC_E>(Contexto::doPrograma(), *LibFiscal);
        // The DANFE NFC-e is printed from the document the fiscal console has just emitted.
        if (frmPrintNotasQel) nfce->Registro = &frmPrintNotasQel->registro;
        const Contexto& ctx = Contexto::doPrograma();
        // Blank lines after the receipt; empty gives 0, which the receipt takes as 6.
        if (ctx.config) nfce->LinhasEject = SoNumeros(ctx.config->Busca_Valor_Referencia(QStringLiteral("edtEjectNFCE"))).toInt();
    }
    // The change donation of the close is typed in the counter's own prompt.
    if (frmFuncoesAplicativo) frmFuncoesAplicativo->dialogoTroco = &TfrmLerTroco::doacao;
    // The customers of the sale live in the receivables database: its module, connected, and the
    // customer module (the credit limit test reads it) for the counter's life when no other has them.
    auto receberProprio = receberDaJanela();
    std::unique_ptr<TdtmClientes> clientesProprio;
    if (dtmReceber) {
        dtmReceber->dtmConectBanco(true);
        if (!dtmClientes) clientesProprio = std::make_unique<TdtmClientes>();
    }
    // The cash book too: the payment panel names its account and storing a sale posts to it.
    std::unique_ptr<TdtmCaixaVKQ> caixaProprio;
    if (!dtmCaixaVKQ && frmPathIB) caixaProprio = std::make_unique<TdtmCaixaVKQ>(*frmPathIB);
    TfrmFrenteBD form(Contexto::doPrograma(), pai);
    prepara(form);
    form.setWindowState(Qt::WindowMaximized);
    vk::ui::execModal(form);
    return form.ModoAbertura;
}

} // namespace

void AcaoFrenteCaixa(bool segundoCaixa)
{
    if (!dtmAplicativo) return;
    if (segundoCaixa) {
        vk::db::Query q(dtmAplicativo->mainDb, QStringLiteral("SELECT COUNT(*) N FROM CONFIG WHERE NRO_HD = 'FRENTE2'"), {});
        q.Open();
        if (q.FieldByName(QStringLiteral("N")).AsInteger() == 0) {
            Operacao op(Contexto::doPrograma());
            op.aplicativo();
            vk::db::Query(dtmAplicativo->mainDb,
                          QStringLiteral("INSERT INTO CONFIG (NRO_HD, MOD_IMP_F, PORTA_COM, CONTROLE_C, NRO_PARCELAS, PERIODO_MEDIO) "
                                         "VALUES ('FRENTE2', :m, 'COM1', 1, 1, 30)"),
                          {{QStringLiteral("m"), codigoDoModelo(kModeloNovaEstacao)}})
                .ExecSQL();
            if (!op.commit()) {
                MensagemAtencao(op.erro());
                return;
            }
        }
    }
    executaFrente([segundoCaixa](TfrmFrenteBD& f) { f.SegundoCaixa = segundoCaixa; }, frmPrincipal);
}

void instalaServicosFrente()
{
    TfrmFrenteBD::testarCampoDosItens = [](const QString& cstIcms, int cstPisCofins, const QString& cfop, const QString& ncm,
                                           const QString& unidade, const QString& servico, int cest, double aliquotaIcms,
                                           double aliquotaPis, double aliquotaCofins) {
        QString problemas;
        if (frmPrintNFC_E)
            frmPrintNFC_E->Testar_campo_dos_itens(cstIcms, QString::number(cstPisCofins), cfop, ncm, unidade, servico,
                                                  QString::number(cest), aliquotaIcms, aliquotaPis, aliquotaCofins, problemas);
        return problemas;
    };
    TfrmFrenteBD::comandoNfce = [](const QString& marca, const QString& comando, const QString& porta) {
        if (frmPrintNFC_E) frmPrintNFC_E->Imprimir_comandos_NFC_E(comando, porta, marca);
    };
    // A kept confirmation the manager has not taken yet stops the next receipt.
    TfrmFrenteBD::verificaTransacaoPendente = [](const QString& tipo) {
        const bool discado = tipo == QLatin1String("TODOS") && frmTEF && frmTEF->Verifica_Transacao_Pendente() == 1;
        return (frmTEFSitef && frmTEFSitef->Verifica_Transacao_Pendente(tipo) == 1) || discado;
    };
    // The pending card-payment check confirms a payment whose sale the counter stored, and
    // leaves alone one whose interrupted sale the counter has not resolved yet.
    vk::tef::vendaGravadaHook = [](const QString& documento) { return TfrmFrenteBD::vendaGravadaNoBanco(Contexto::doPrograma(), documento); };
    vk::tef::vendaEmRecuperacaoHook = &TfrmFrenteBD::vendaEmRecuperacao;
    // The counter's items of the cash desk's fiscal operations form.
    TfrmFrenteBD::relatoriosFiscais = [](const Contexto& ctx, QWidget* pai) {
        TMrgRelatoriosFiscais form(ctx, pai);
        vk::ui::execModal(form);
    };
    TfrmFrenteBD::cancelamentoCupons = &TMrgRelatoriosFiscais::cancelaCuponsDeVenda;
    // A card payment undone after its sale was stored takes the sale back as the cancellation does.
    TfrmFrenteBD::estornaVendaGravada = [](const Contexto& ctx, int cupom, int caixa, const QDate& data, const QString& tipo) {
        if (!frmFuncoesAplicativo) return QStringLiteral("a biblioteca do aplicativo não está aberta");
        return vk::caixa::estornaVendaGravada(ctx, *frmFuncoesAplicativo, {cupom, caixa, data}, tipo);
    };
    // A cancellation stopped between the emitter and the reversal is finished at the opening.
    TfrmFrenteBD::concluiEstornosPendentes = [](const Contexto& ctx) {
        return frmFuncoesAplicativo ? vk::caixa::concluiEstornosDeNfceCancelada(ctx, *frmFuncoesAplicativo, frmPrintNotasQel) : QStringList();
    };
    // The grouped receipt of titles charges a card payment through the counter.
    TfrmReceberContasAgrupadas::abreFrenteCaixa = [](const vk::Decimal& valor, QWidget* pai) {
        if (!dtmAplicativo) return QString();
        return executaFrente(
            [valor](TfrmFrenteBD& f) {
                f.ModoAbertura = QStringLiteral("DO_CONTAS");
                f.ValorContas = valor;
            },
            pai ? pai : frmPrincipal);
    };
}

void removeServicosFrente()
{
    TfrmFrenteBD::testarCampoDosItens = nullptr;
    TfrmFrenteBD::comandoNfce = nullptr;
    TfrmFrenteBD::verificaTransacaoPendente = nullptr;
    vk::tef::vendaGravadaHook = nullptr;
    vk::tef::vendaEmRecuperacaoHook = nullptr;
    TfrmFrenteBD::relatoriosFiscais = nullptr;
    TfrmFrenteBD::cancelamentoCupons = nullptr;
    TfrmFrenteBD::estornaVendaGravada = nullptr;
    TfrmFrenteBD::concluiEstornosPendentes = nullptr;
    TfrmReceberContasAgrupadas::abreFrenteCaixa = nullptr;
}
