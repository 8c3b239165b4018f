// A counter sale on the NFC-e printer emitted through the fiscal console and the program's own
// document text writer, against the emitter's stand-in: authorised (key, protocol and reply
// stored, then printed on an A4 page), refused with the number kept, 998 taking a new number,
// no answer, and the document file as the emitter read it; the promissory note of a stored
// credit sale.
#include "FrenteNfceFixture.h"

#include <core/negocio/TabelasIbge.h>
#include <data/dtmNFE.h>
#include <devices/nfce/frmPrintNFC_E.h>
#include <fiscal/nfe/EmitenteNfe.h>
#include <fiscal/nfe/RelogioNfe.h>
#include <fiscal/nfe/TextoNfe.h>
#include <fiscal/nfe/TrocaEmissor.h>
#include <fiscal/nfe/frmPrintNotasQel.h>
#include <platform/db/Field.h>
#include <platform/db/Query.h>
#include <platform/report/PageRenderer.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

using vk::Decimal;
using namespace vk::literals;

// Texts in the failures of these tests read as text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

void figura(const vk::report::Document& doc, const QString& nome)
{
    const QString pasta = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("impressoras"));
    QDir().mkpath(pasta);
    vk::report::pageImage(doc, 0, 1.5).save(pasta + QLatin1Char('/') + nome);
}

using FrenteNfce = vk::test::FrenteNfceFixture;

TEST_F(FrenteNfce, AnAuthorisedNfceIsStoredWithItsKeyProtocolAndReplyThenPrinted)
{
    roteiro(QStringLiteral("memo.nfce"), QStringLiteral("Contingencia:NAO^Linha_Url_Pesquisa:") + kQr +
                                             QStringLiteral("^dhRecebimento:2026-12-14T09:30:20-03:00^msn_trib:Tributos aprox. R$ 5,10^"
                                                            "url_Estado:www.sefaz.rs.gov.br/nfce/consulta"));
    vende(0, 50);
    EXPECT_TRUE(form->Processa_Nfc_e_Valida(QStringLiteral("Vendedor: ANA"), QDate(2026, 12, 14)));
    const int numero = form->NumeroNfce;
    EXPECT_GT(numero, 0);
    EXPECT_EQ(form->SerieNfce, 1);

    // What the emitter answered is kept on the document's row.
    const QVariantMap l = linha(numero);
    EXPECT_EQ(l.value(QStringLiteral("STATUS_NFE")).toInt(), 2);
    EXPECT_EQ(l.value(QStringLiteral("CHAVE_NFE")).toString().size(), 44);
    EXPECT_EQ(l.value(QStringLiteral("CHAVE_NFE")).toString().mid(6, 14), kCnpj);
    EXPECT_EQ(doEmissor(numero, QStringLiteral("nProtocolo")), QStringLiteral("1432400000") + QString::number(numero));
    EXPECT_EQ(doEmissor(numero, QStringLiteral("memo_resp^Linha_Url_Pesquisa")), kQr);
    EXPECT_EQ(doEmissor(numero, QStringLiteral("memo_resp^Contingencia")), QStringLiteral("NAO"));
    EXPECT_EQ(doEmissor(numero, QStringLiteral("memo_resp^dhRecebimento")), QStringLiteral("2026-12-14T09:30:20-03:00"));
    EXPECT_EQ(doEmissor(numero, QStringLiteral("memo_resp^url_Estado")), QStringLiteral("www.sefaz.rs.gov.br/nfce/consulta"));

    // The document file as the emitter read it: the counter's number, items and payments.
    const QString texto = recebido(numero);
    for (const QString& esperado :
         {QStringLiteral("    mod             = 65\r\n"), QStringLiteral("    nnf             = ") + QString::number(numero) + QStringLiteral("\r\n"),
          QStringLiteral("    xprod           = ARROZ 5KG"), QStringLiteral("    xprod           = QUEIJO KG"),
          QStringLiteral("    vprod           = 30.00\r\n"),
          QStringLiteral("      tPag            = 01\r\n      vPag            = 50.00\r\n"),
          QStringLiteral("    vTroco          = 20.00\r\n")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();

    // The receipt on an A4 page from the record just authorised, with the payment list.
    const QStringList pagamentos = form->Ajusta_print_Acres_desc_NFCE(form->comboForma->currentText(), form->comboForma2->currentText(), 0,
                                                                      0, 0, 30, 50, 0, 20, 0);
    EXPECT_EQ(pagamentos, (QStringList{"Dinheiro", "50,00", "Troco", "20,00"}));
    TfrmPrintNFC_E impressao(contexto(), *front);
    impressao.Registro = &console->registro;
    dialogs.expect(QStringLiteral("Nfce")).click(QStringLiteral("btnFechar"));
    impressao.Imprimir_a_NFC_E(QStringLiteral("Vendedor: ANA"), QString(), QStringLiteral("A4"), QStringLiteral("Via consumidor"), QString(),
                               form->TotalVenda, pagamentos, false, true, 1, QString(), QString(), QString());
    ASSERT_TRUE(impressao.ultimoA4());
    figura(*impressao.ultimoA4(), QStringLiteral("nfce_a4_frente.png"));
}

TEST_F(FrenteNfce, ARefusedNfceKeepsItsNumberAndCode998TakesANewOne)
{
    vende(0, 30);
    const int primeiro = [&] {
        form->coleta_nro_nota_NFCe();
        return form->NumeroNfce;
    }();
    roteiro(QStringLiteral("resultado.nfce.") + QString::number(primeiro), QStringLiteral("778"));
    roteiro(QStringLiteral("mensagem.nfce.") + QString::number(primeiro), QStringLiteral("Informado NCM inexistente"));
    dialogs.expect(QStringLiteral("Informado NCM inexistente")).click(QStringLiteral("OK"));
    EXPECT_FALSE(form->Processa_Nfc_e_Valida(QString(), QDate(2026, 12, 14)));
    EXPECT_EQ(form->NumeroNfce, primeiro);
    EXPECT_EQ(form->NfceNaoAutorizada(), QStringLiteral("778"));
    EXPECT_EQ(form->NumeroNfce, primeiro); // the next attempt sends the same number again
    EXPECT_EQ(linha(primeiro).value(QStringLiteral("STATUS_NFE")).toInt(), 1);

    // The emitter cancelled the number itself (998): the next attempt takes a new one.
    roteiro(QStringLiteral("resultado.nfce.") + QString::number(primeiro), QStringLiteral("998"));
    dialogs.expect(QStringLiteral("Cancelamento automatico Homologado.")).click(QStringLiteral("OK"));
    EXPECT_FALSE(form->Processa_Nfc_e_Valida(QString(), QDate(2026, 12, 14)));
    EXPECT_EQ(form->NfceNaoAutorizada(), QStringLiteral("998"));
    EXPECT_EQ(form->NumeroNfce, primeiro + 1);
    EXPECT_TRUE(form->Processa_Nfc_e_Valida(QString(), QDate(2026, 12, 14)));
    EXPECT_EQ(linha(primeiro + 1).value(QStringLiteral("STATUS_NFE")).toInt(), 2);
}

TEST_F(FrenteNfce, AnEmitterThatDoesNotAnswerIsNoAuthorisation)
{
    vende(0, 30);
    roteiro(QStringLiteral("silencio.nfce"), QStringLiteral("1"));
    dialogs.expect(QStringLiteral("Tempo de espera da NFCE esgotado.")).accept();
    EXPECT_FALSE(form->Processa_Nfc_e_Valida(QString(), QDate(2026, 12, 14)));
    EXPECT_EQ(linha(form->NumeroNfce).value(QStringLiteral("STATUS_NFE")).toInt(), 1);
    // The same document asked again: still nothing, answered 2.
    dialogs.expect(QStringLiteral("Tempo de espera da NFCE esgotado.")).accept();
    EXPECT_EQ(console->PrintNota_NFC_E(), 2);
}

TEST_F(FrenteNfce, ACardWithoutAuthorisationIsRefusedBeforeAnythingIsSent)
{
    ajuste(QStringLiteral("chk_band_cartao_PDV"), QStringLiteral("T"));
    vende(1, 30);
    dialogs.expect(QStringLiteral("Campos não informados:")).expect(QStringLiteral("Bandeira não selecionada"))
        .expect(QStringLiteral("Autorização não informada")).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->Processa_Nfc_e_Valida(QString(), QDate(2026, 12, 14)));
    const int numero = form->NumeroNfce;
    EXPECT_GT(numero, 0); // kept for the next attempt
    EXPECT_TRUE(recebido(numero).isEmpty());
    EXPECT_TRUE(linha(numero).isEmpty());

    // The card data typed at the close fill the first slot: the card row carries them.
    form->BandeirasCartao[0] = QStringLiteral("2");
    form->CnpjCredenciadoras[0] = QStringLiteral("01027058000191");
    form->AutorizacoesCartao[0] = QStringLiteral("AUT123");
    EXPECT_TRUE(form->Processa_Nfc_e_Valida(QString(), QDate(2026, 12, 14)));
    EXPECT_EQ(form->NumeroNfce, numero);
    EXPECT_TRUE(recebido(numero).contains(QStringLiteral("      tPag            = 03\r\n      vPag            = 30.00\r\n      [Card]\r\n"
                                                         "        tpIntegra       = 2\r\n        cnpj            = 01027058000191\r\n"
                                                         "        tBand           = 02\r\n        cAut            = AUT123\r\n")))
        << recebido(numero).toStdString();
}

TEST_F(FrenteNfce, TheCardDataTypedAtTheCloseReachTheNfceAndConfirmAChargeOnlyOnceStored)
{
    receber->dtmConectBanco(true);
    caixaVKQ->dtmConectBanco(true);
    sql(QStringLiteral("INSERT INTO MER_BAND_CRT (COD_BAND, CNPJ_BAND, DESC_BAND, DESC_COMBO, COD_ID) "
                       "VALUES (2, '01.027.058/0001-91', 'MASTERCARD', 'MASTERCARD - REDE', 8)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    ajuste(QStringLiteral("chk_band_cartao_PDV"), QStringLiteral("T"));
    vende(1, 30); // "Cartao Credito"
    ASSERT_NE(form->Frm_pdv_ler_dados_cartao, nullptr);
    form->ModoAbertura = QStringLiteral("DO_CONTAS"); // a receivables charge through the counter

    // Esc leaves the slot at its reset values: the card row is refused before anything is sent,
    // the receipt stays open and the charge is not confirmed.
    dialogs.expect(QStringLiteral("Bandeira do Cartão")).press(Qt::Key_Escape);
    dialogs.expect(QStringLiteral("Campos não informados:")).expect(QStringLiteral("Bandeira não selecionada")).click(QStringLiteral("Fechar"));
    dialogs.expect(QStringLiteral("Cupom de venda não concluído.")).accept();
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(form->BandeirasCartao[0], QStringLiteral("0"));
    EXPECT_TRUE(form->AutorizacoesCartao[0].isEmpty());
    EXPECT_EQ(form->ModoAbertura, QStringLiteral("DO_CONTAS"));
    const int numero = form->NumeroNfce;
    EXPECT_TRUE(recebido(numero).isEmpty());

    // Typed: the first slot carries them to the card row, the sale is stored, then confirmed.
    dialogs.expect(QStringLiteral("Bandeira do Cartão"))
        .inspect([](QDialog& d) {
            auto* combo = d.findChild<QComboBox*>(QStringLiteral("edtcombo"));
            ASSERT_TRUE(combo);
            combo->setCurrentIndex(0);
        })
        .fill(QStringLiteral("edtAutorizacao"), QStringLiteral("AUT123"))
        .click(QStringLiteral("Confirma"));
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(form->ModoAbertura, QStringLiteral("OPERACAO_CONFIRMADA"));
    EXPECT_TRUE(recebido(numero).contains(QStringLiteral("      tPag            = 03\r\n      vPag            = 30.00\r\n      [Card]\r\n"
                                                         "        tpIntegra       = 2\r\n        cnpj            = 01027058000191\r\n"
                                                         "        tBand           = 02\r\n        cAut            = AUT123\r\n")))
        << recebido(numero).toStdString();
    vk::db::Query q(aplicativo->mainDb, QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL WHERE NRO_CUPOM = :n"), {{QStringLiteral("n"), numero}});
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 1);
}

TEST_F(FrenteNfce, ACardAsTheSecondFormIsAskedOnceAndFillsTheSecondSlot)
{
    receber->dtmConectBanco(true);
    caixaVKQ->dtmConectBanco(true);
    sql(QStringLiteral("INSERT INTO MER_BAND_CRT (COD_BAND, CNPJ_BAND, DESC_BAND, DESC_COMBO, COD_ID) "
                       "VALUES (1, '01425787000104', 'VISA', 'VISA - CIELO', 7)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    ajuste(QStringLiteral("chk_band_cartao_PDV"), QStringLiteral("T"));
    ajuste(QStringLiteral("chkSegunda_forma_pag"), QStringLiteral("SIM"));
    vende(0, 10); // 10.00 in cash
    form->comboForma2->setCurrentIndex(1); // "Cartao Credito"
    form->mostraValor(form->edtVlrPago2, Decimal(20));
    // Cash needs no card data: the one prompt is the second form's.
    dialogs.expect(QStringLiteral("Bandeira do Cartão"))
        .inspect([](QDialog& d) { d.findChild<QComboBox*>(QStringLiteral("edtcombo"))->setCurrentIndex(0); })
        .fill(QStringLiteral("edtAutorizacao"), QStringLiteral("V-555"))
        .click(QStringLiteral("Confirma"));
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);
    const QString texto = recebido(form->CupomGravado.toInt());
    ASSERT_FALSE(texto.isEmpty()) << form->CupomGravado.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("      tPag            = 01\r\n      vPag            = 10.00\r\n    [detPag]\r\n")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("      vPag            = 20.00\r\n      [Card]\r\n        tpIntegra       = 2\r\n"
                                              "        cnpj            = 01425787000104\r\n        tBand           = 01\r\n"
                                              "        cAut            = V-555\r\n")))
        << texto.toStdString();
}

} // namespace
