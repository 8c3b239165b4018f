// The instalments of a credit sale at the counter: their terms, their generation into
// tblParcelaTMP, the check of their sum and the instalment checks of the close.
#include "frmFrenteBD.h"

#include <pos/counter/rules/ConsultasFrente.h>
#include <pos/sale/GravacoesFrente.h>

#include <core/Mensagens.h>
#include <core/Uteis.h>
#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <devices/frontend/LibFiscal.h>
#include <platform/db/Query.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using vk::Decimal;

// The focus events are not awaited: both Enter handlers are called directly, so the grid's
// visibility and the title value are already set when the cashier lands in edtValorTit.
void TfrmFrenteBD::abreCrediario()
{
    posicionaPainelPagamento();
    PanelCrediario->show();
    PanelCrediario->raise();
    PanelCrediarioEnter();
    edtValorTitEnter();
    foca(edtValorTit);
}

void TfrmFrenteBD::PanelCrediarioEnter()
{
    // Without the setting the instalments are generated automatically and cannot be edited.
    const bool editaveis = marcado(QStringLiteral("chkParcelas"));
    for (QWidget* w : {static_cast<QWidget*>(dbgParcelas), static_cast<QWidget*>(btnGeraPar), static_cast<QWidget*>(confPar)})
        w->setVisible(editaveis);
}

// The title value is refilled on every entry, from edtVlrPago1 when a second payment form is in
// use and from ValorAPagar otherwise. GeraParcela calls this too, so a value typed by hand does
// not survive a generation.
void TfrmFrenteBD::edtValorTitEnter()
{
    if (marcado(QStringLiteral("chkSegunda_forma_pag"))) {
        ajusta_valor_pago_1_2_formas();
        mostraValor(edtValorTit, valorDe(edtVlrPago1));
    } else {
        mostraValor(edtValorTit, ValorAPagar);
    }
}

// The financed part is the title less the down payment: 500.00 with 100.00 down shows 400.00.
void TfrmFrenteBD::edtEntradaExit()
{
    mostraValor(Parcelado, valorDe(edtValorTit) - valorDe(edtEntrada));
}

// With chkParcelas on, leaving the field takes the button's path, including its question. With it
// off, generation needs key code 13 (Enter) as the last key, so leaving by Tab or mouse generates
// nothing.
void TfrmFrenteBD::edtTaxaJDExit()
{
    if (marcado(QStringLiteral("chkParcelas"))) {
        btnGeraParClick();
        return;
    }
    if (UltimaTecla != 13) return;
    GeraParcela();
    btnConfirmar->setEnabled(true);
    foca(btnConfirmar);
}

void TfrmFrenteBD::btnGeraParClick()
{
    // An empty table skips the question through the short circuit. Answering no keeps the existing
    // rows, and the confirm button is enabled either way.
    if (tblParcelaTMP.IsEmpty() || ConfirmaSimNao(QStringLiteral("Parcelas geradas.\r\nDeseja gerar novamente?"))) GeraParcela();
    btnConfirmar->setEnabled(true);
    foca(btnConfirmar);
}

void TfrmFrenteBD::confParClick()
{
    verificaSomaParcelas(true);
}

void TfrmFrenteBD::dbgParcelasExit()
{
    verificaSomaParcelas(true);
}

void TfrmFrenteBD::btnRet2Click()
{
    PanelCrediario->hide();
    foca(edtCod);
}

void TfrmFrenteBD::tblParcelaTMPAfterInsert()
{
    // Rows come only from the generation; one typed in the grid goes at once.
    if (BloqueiaParcelaManual && tblParcelaTMP.State() == vk::db::MemTable::DataSetState::Insert) tblParcelaTMP.Cancel();
}

void TfrmFrenteBD::GeraParcela()
{
    // Fractions are cut, so 2.9 gives 2 instalments, while anything below 1, such as 0.5 or an
    // empty field, ends as 0 and stops here before any state is touched.
    const int vezes = valorDe(edtVezes).toDouble() >= 1 ? int(valorDe(edtVezes).toDouble()) : 0;
    if (vezes < 1) {
        // Nothing to divide: the rows stay as they are and the cashier gives the count.
        MensagemAtencao(QStringLiteral("Número de parcelas não informado."));
        foca(edtVezes);
        return;
    }
    // Lowered while the sale inserts its rows, since tblParcelaTMPAfterInsert would cancel them
    // otherwise. It must be raised again once the generation ends.
    BloqueiaParcelaManual = false;
    edtValorTitEnter();
    vk::frente::TermosParcelas termos;
    termos.valorTitulo = valorDe(edtValorTit);
    termos.entrada = valorDe(edtEntrada);
    termos.vezes = vezes;
    termos.periodo = edtPeriodo->text().toInt();
    if (marcado(QStringLiteral("chkCalcularjuros")) && m_ctx.config) {
        // The interest table is loaded on the first use and reused while m_jurosLidos stays set;
        // the loop then walks it from the start each time.
        if (!m_jurosLidos) m_ctx.config->CriarJurosParcela();
        m_jurosLidos = true;
        QList<QPair<int, Decimal>> tabela;
        vk::db::MemTable& juros = m_ctx.config->tblJuros;
        for (juros.First(); !juros.Eof(); juros.Next())
            tabela.append({juros.FieldByName(QStringLiteral("parcela")).AsInteger(), juros.FieldByName(QStringLiteral("valor")).AsDecimal()});
        termos.jurosPercentual = vk::frente::jurosDaTabela(tabela, vezes);
    }
    // The leading zero keeps the text from being empty, so a customer without a due day gives 0;
    // "15" becomes "015" and then 15.
    termos.diaVencimento = (QStringLiteral("0") + SoNumeros(m_venda.cliente().registro.value(QStringLiteral("DIA_VENCIMENTO")).toString())).left(3).toInt();
    QString dataImpressora;
    // Without a fiscal library the text stays empty, and today's date is passed along as the
    // alternative.
    if (LibFiscal) LibFiscal->Fiscal_StatusECF(3, dataImpressora);
    termos.base = vk::frente::dataDaImpressora(dataImpressora, QDate::currentDate());

    const vk::frente::ParcelasGeradas g = m_venda.parcela(termos);
    // The generation returns its own title and financed values, and the fields take them so that
    // later sum checks compare against the same figures.
    mostraValor(edtValorTit, g.valorTitulo);
    mostraValor(Parcelado, g.financiado);
    BloqueiaParcelaManual = true;
}

// True means the close may go on, also when there is nothing to check. The flag mostra silences
// just the message about a differing sum; the overdue and not generated warnings appear
// regardless.
bool TfrmFrenteBD::verificaSomaParcelas(bool mostra)
{
    if (!(valorDe(edtVezes) > 0) || !marcado(QStringLiteral("chkParcelas")) || !formaPrazo()) return true;
    const vk::frente::SomaParcelas s = m_venda.verificaParcelas(valorDe(edtValorTit), valorDe(edtEntrada), QDate::currentDate());
    bool resultado = true;
    // One warning per overdue row; a single one makes the check fail even if the sum matches.
    for (int i = 0; i < s.vencidas.size(); ++i) {
        MensagemAtencao(QStringLiteral("Vencimento menor que emissão."));
        resultado = false;
    }
    if (s.fecha) return resultado;
    // A nonzero sum means rows exist and can absorb the difference. This call still returns false,
    // so the cashier sees the corrected row before trying again. A zero sum falls through to the
    // warning that nothing was generated.
    if (s.soma != Decimal()) {
        // The difference goes to the last row; a second check then finds the sum right.
        m_venda.corrigeUltimaParcela(s.diferenca);
        if (mostra) MensagemAtencao(QStringLiteral("A soma das parcelas não fecha com o valor total do pedido"));
        foca(dbgParcelas);
        return false;
    }
    MensagemAtencao(QStringLiteral("As parcelas não foram geradas"));
    return false;
}

// Applies to formaPrazo() or payment index 5, and just where CONTROLE_C is 1; otherwise the terms
// pass unchecked.
bool TfrmFrenteBD::VerificaTermosParcelas()
{
    if (!formaPrazo() && comboForma->currentIndex() != 5) return true;
    if (configEstacaoPagamento(QStringLiteral("CONTROLE_C")).toInt() != 1) return true;
    bool ok = true;
    // Records the failure without leaving, so all missing terms are reported in one pass before
    // the panel reopens.
    const auto falha = [&](const char* aviso) {
        MensagemAtencao(QString::fromUtf8(aviso));
        ok = false;
    };
    if (!(valorDe(Parcelado) > 0)) falha("Valor parcelado não informado.");
    if (!(valorDe(edtVezes) > 0)) falha("Número de parcelas não informado.");
    if (!(valorDe(edtPeriodo) > 0)) falha("Período de dias não informado.");
    // Text that is not a number converts to 0 and is refused as well.
    if (edtCod->text().toInt() <= 0) falha("Código do cliente não informado.");
    if (!ok) {
        abreCrediario();
        return false;
    }
    // The terms used become the workstation's next default.
    if (m_ctx.aplicativo) {
        const QString chave = SegundoCaixa ? QStringLiteral("FRENTE2") : SerialDoVolume(QStringLiteral("C:\\"));
        // The station's own key is tried first, then the row keyed by eight spaces. The first one
        // that exists is written and ends the loop; if neither exists, nothing is saved.
        for (const QString& k : {chave, QString(8, QLatin1Char(' '))}) {
            if (vk::frente::linhaConfigEstacao(*m_ctx.aplicativo, k).isEmpty())
                continue;
            vk::frente::GravaTermosParcelas(*m_ctx.aplicativo, k, int(valorDe(edtVezes).toDouble()), int(valorDe(edtPeriodo).toDouble()),
                                            ArredondaCasas(4, valorDe(edtTaxaJD)));
            break;
        }
    }
    return true;
}

// Unlike the two checks above, this depends on neither chkParcelas nor CONTROLE_C: the payment
// form alone decides whether the result is empty.
QString TfrmFrenteBD::LinhasVerificacaoParcelas()
{
    if (!formaPrazo() && comboForma->currentIndex() != 5) return {};
    return vk::frente::linhasVerificacaoParcelas(m_venda.parcelas(), valorDe(edtValorTit), valorDe(edtEntrada), edtCod->text().toInt(),
                                                 QDate::currentDate());
}
