// The receipt footers of the sale: the counter gathers what the sale holds, RodapeCupom
// composes the texts for the printer model, and the dot-matrix driver gets its closing lines.
#include "pos/counter/frmFrenteBD.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <devices/drivers/LibMatricial.h>
#include <devices/frontend/LibFiscal.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using vk::Decimal;

// Takes a fresh snapshot on each call, so both callers below work from the form as it stands at
// that moment. The widgets tested before use may be null, and their fields then keep the defaults
// of DadosRodape.
vk::frente::DadosRodape TfrmFrenteBD::dadosRodape() const
{
    vk::frente::DadosRodape d;
    d.forma = comboForma->currentText();
    // Empty or non-numeric text converts to 0, which skips the customer lookups at the end of the
    // method.
    d.codigoCliente = edtCod->text().trimmed().toDouble();
    d.nome = edtCliente->text();
    d.documento = edtCpf->text();
    d.endereco = edtend->text();
    d.endereco2 = edtEnd2->text();
    if (EDTIE) d.ie = EDTIE->text();
    d.vendedor = edtVendedor->currentText();
    if (edtObs1) d.obs1 = edtObs1->text();
    if (edtObs2) d.obs2 = edtObs2->text();
    if (edtPlaca) d.placa = edtPlaca->text();
    d.fantasia = m_venda.cliente().fantasia;
    d.bairro = m_venda.cliente().bairro;
    d.fone = m_venda.cliente().fone;
    d.bairroPesquisa = m_venda.cliente().bairroPesquisa;
    if (edtEntrada) d.entrada = valorDe(edtEntrada);
    if (edtNCupom) d.cupomDigitado = edtNCupom->text().trimmed();
    d.textoQuantidades = memoQtd->text();
    auto& parcelas = const_cast<vk::db::MemTable&>(tblParcelaTMP);
    if (parcelas.Active()) {
        const int nro = parcelas.fieldIndex(QStringLiteral("nro_par")), dtv = parcelas.fieldIndex(QStringLiteral("dtv_par")),
                  vlr = parcelas.fieldIndex(QStringLiteral("vlr_Par"));
        // Each row gives one entry, in table order; an amount that does not convert becomes zero
        // instead of dropping the instalment. A closed table leaves the list empty.
        for (int r = 0; r < parcelas.rowCount(); ++r)
            d.parcelas << vk::frente::ParcelaRodape{parcelas.valueAt(r, nro).toInt(), parcelas.valueAt(r, dtv).toDate(),
                                                    vk::decimalOf(parcelas.valueAt(r, vlr)).value_or(Decimal())};
    }
    if (tblItensPacote.Active()) {
        const int cod = tblItensPacote.fieldIndex(QStringLiteral("cod_mer")), qtd = tblItensPacote.fieldIndex(QStringLiteral("qtd_ven"));
        for (int r = 0; r < tblItensPacote.rowCount(); ++r) {
            // Rows without a positive code count neither as items nor in the quantity: codes 10, 0
            // and 12 with quantities 2, 5 and 1.5 give 2 items and a sum of 3.5.
            if (tblItensPacote.valueAt(r, cod).toLongLong() <= 0) continue;
            ++d.itensComCodigo;
            d.somaQuantidades += vk::decimalOf(tblItensPacote.valueAt(r, qtd)).value_or(Decimal());
        }
    }
    d.valorAPagar = ValorAPagar;
    d.segundoCaixa = SegundoCaixa;
    d.modelo = modeloImpressora();
    if (LibFiscal) d.marcaNfce = LibFiscal->MarcaNFCe;
    d.mensCupom1 = estacao(QStringLiteral("MENS_CUPOM1"));
    d.mensCupom2 = estacao(QStringLiteral("MENS_CUPOM2"));
    // Case and outer spaces are ignored, so " sim " turns the configured lines on; an empty
    // setting leaves them off.
    d.configurado = config(QStringLiteral("chkConf_L_CF")).trimmed().toUpper() == QLatin1String("SIM");
    // Reads keys L_CF_01 to L_CF_08 in order, so index 0 of the list holds L_CF_01. The literal 0
    // in the pattern fits single digits only.
    for (int i = 1; i <= 8; ++i) d.linhasConfig << config(QStringLiteral("L_CF_0%1").arg(i));
    d.imprimeParcelas = marcado(QStringLiteral("chkPrint"));
    d.permiteDigCupom = config(QStringLiteral("chkPermiteDigCupom")).trimmed();
    if (d.codigoCliente > 0) {
        // The open balance is asked for only where a configured line prints it.
        bool saldo = false;
        // The first two characters of a line decide: "15" or "16" must open it, as a leading space
        // would prevent the match.
        for (const QString& l : d.linhasConfig) saldo = saldo || l.left(2) == QLatin1String("15") || l.left(2) == QLatin1String("16");
        if (d.configurado && saldo && m_ctx.funcoesEmUso())
            d.saldoDevedor = m_ctx.funcoesEmUso()->Saldo_devedor_cliente(QString::number(d.codigoCliente)).round(2, vk::Rounding::HalfAwayFromZero);
        // The customer record is read only for the two dot-matrix models; for others these four
        // fields keep their defaults. A key absent from the map gives an empty string.
        if (ehUmDosModelos(d.modelo, {ModeloImpressora::Matricial, ModeloImpressora::MatricialDuasVias})) {
            const QVariantMap c = cliente(d.codigoCliente);
            d.tipoCli = c.value(QStringLiteral("TIPOCLI")).toString();
            d.ieRegistro = c.value(QStringLiteral("IE")).toString();
            d.identidade = c.value(QStringLiteral("IDENTIDADE")).toString();
            d.fone1 = c.value(QStringLiteral("FONE1")).toString();
        }
    }
    return d;
}

void TfrmFrenteBD::AjustaMensagens_do_Cupom()
{
    // The texts are composed before anything is written back, so the customer name changed further
    // down affects only the next snapshot.
    const vk::frente::Rodape r = vk::frente::montaRodape(dadosRodape());
    MensagemRodape = r.MensagemRodape;
    ResumoParcelas = r.ResumoParcelas;
    ParcelasNFCe = r.ParcelasNFCe;
    LinhaParcelas12 = r.LinhaParcelas12;
    LinhaParcelas34 = r.LinhaParcelas34;
    LinhaParcelas56 = r.LinhaParcelas56;
    ParcelasSeguintes = r.ParcelasSeguintes;
    LinhaBairro = r.LinhaBairro;
    VendaAPrazo = r.VendaAPrazo;
    if (VendaAPrazo) mostraStatus(QStringLiteral("2"));
    // Name and fantasia both feed dadosRodape, so they change together; otherwise the next footer
    // would join "Consumidor" to the previous customer's fantasia.
    if (r.nomeConsumidor) {
        edtCliente->setText(QStringLiteral("Consumidor"));
        m_venda.cliente().fantasia.clear();
    }
    if (r.temMatricial && LibFiscal) {
        // A missing driver or one of another type makes the cast null, and the copy is skipped.
        if (auto* m = dynamic_cast<TLibMatricial*>(LibFiscal->driver(vk::dispositivos::FormaDriver::Matricial))) {
            const vk::frente::LinhasMatricial& l = r.matricial;
            m->Vencimentos1 = l.Vencimentos1;
            m->Vencimentos2 = l.Vencimentos2;
            m->Vencimentos3 = l.Vencimentos3;
            m->Vencimentos4 = l.Vencimentos4;
            m->LinhaCliente = l.LinhaCliente;
            m->LinhaDocumento = l.LinhaDocumento;
            m->LinhaEndereco = l.LinhaEndereco;
            m->LinhaCidadeFone = l.LinhaCidadeFone;
            m->LinhaObs1 = l.LinhaObs1;
            m->LinhaObs2 = l.LinhaObs2;
            m->LinhaNroCupom = l.LinhaNroCupom;
            m->TextoItens = l.TextoItens;
        }
    }
}

// Only an exact "S" or "P" counts as true. The other data is gathered again here, but
// ResumoParcelas is the value last stored by AjustaMensagens_do_Cupom, which must therefore run
// first once the instalments change.
void TfrmFrenteBD::AjustaMensaConfig(const QString& valor, const QString& resumo, const QString& tipoVenda, QString& saida)
{
    saida = vk::frente::AjustaMensaConfig(valor, resumo == QLatin1String("S"), tipoVenda == QLatin1String("P"), dadosRodape(),
                                          ResumoParcelas);
}
