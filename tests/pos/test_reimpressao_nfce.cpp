// The reprint on the NFC-e printer, against the emitter's stand-in: a stored NFC-e printed again
// under its own number and not stored again (its items checked with the register's tax data
// of today); a receipt sale emitted as a new NFC-e and stored under it with today's date and no
// stock or entries; a refused one giving its number back; a fiscal printer's coupon refused; two
// receipt sales joined and closed as one new NFC-e.
#include "FrenteNfceFixture.h"

#include <core/frmAvisoAbertura.h>
#include <devices/nfce/frmPrintNFC_E.h>
#include <platform/db/Query.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>

using vk::Decimal;

namespace {

class ReimpressaoNfce : public vk::test::FrenteNfceFixture {
protected:
    void SetUp() override
    {
        FrenteNfceFixture::SetUp();
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        caixaVKQ->dtmConectBanco(true);
    }
    void TearDown() override
    {
        TfrmFrenteBD::buscaCupomReimpressao = nullptr;
        TfrmFrenteBD::testarCampoDosItens = nullptr;
        impressao.reset();
        FrenteNfceFixture::TearDown();
    }
    void buscaResponde(const QString& chave)
    {
        TfrmFrenteBD::buscaCupomReimpressao = [chave] { return chave; };
    }
    // The DANFE NFC-e printer of the program (set once the sale to reprint is stored).
    void impressoraNfce()
    {
        impressao = std::make_unique<TfrmPrintNFC_E>(contexto(), *front);
        impressao->Registro = &console->registro;
    }
    // A stored sale of kind `tipo` (desk 3, yesterday, no buyer): ARROZ 10.00 and two QUEIJO at
    // 10.00, cash.
    QString vendaGravada(const QString& tipo = QStringLiteral("MAT"), int numero = 77)
    {
        const QDate ontem = QDate::currentDate().addDays(-1);
        const QVariantMap d{{QStringLiteral("d"), ontem}, {QStringLiteral("t"), tipo}, {QStringLiteral("n"), numero}};
        sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, HORA, COD_CLI, COD_VEN, VLR_PRO, SUB_TOT, VLR_PAG, VLR_PAG2, "
                           "VLR_TRO, TIP_VEN, FORMA_PAG, MODELO_ECF, BAIXA_ESTOQUE) "
                           "VALUES (:n, 3, :d, '10:00:00', 0, 1, 30, 30, 30, 0, 0, 'V', 'DINHEIRO', :t, 'T')"),
            d);
        for (const char* item : {"1, 1, 1, 10, 10", "2, 2, 2, 10, 20"})
            sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, ALIQUOTA) "
                               "VALUES (:n, 3, :d, %1, 'FF')").arg(QLatin1String(item)),
                d);
        EXPECT_TRUE(aplicativo->dtmCommit());
        return QString::number(numero) + QStringLiteral("^3^") + ontem.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('^');
    }
    // How many documents the emitter was sent.
    int enviados() const
    {
        return int(QDir(roteiroPath + QStringLiteral(".recebidos")).entryList({QStringLiteral("nfce*.txt")}, QDir::Files).size());
    }
    int contagem(RecordApi& banco, const QString& tabela)
    {
        return linhasEm(banco, QStringLiteral("SELECT COUNT(*) FROM ") + tabela).value(0).toInt();
    }
    std::unique_ptr<TfrmPrintNFC_E> impressao;
};

TEST_F(ReimpressaoNfce, AStoredNfceIsPrintedAgainUnderItsOwnNumberAndNotStoredAgain)
{
    vende(0, 30);
    form->btnConfirmarClick();
    ASSERT_EQ(dialogs.pending(), 0);
    const QStringList gravado = linhas(QStringLiteral("SELECT NRO_CUPOM, NRO_CX, DATA_CUPOM FROM CUPOM_FISCAL"));
    ASSERT_EQ(gravado.size(), 1);
    const QStringList k = gravado[0].split(QLatin1Char('|'));
    const int numero = k[0].toInt();
    ASSERT_EQ(linha(numero).value(QStringLiteral("STATUS_NFE")).toInt(), 2);
    const int antes = enviados();
    impressoraNfce();
    // Since the sale the cheese's NCM changed in the register: the item check tells it and the
    // reprint goes on.
    sql(QStringLiteral("UPDATE MERCADORIAS SET COD_NCM = '0406' WHERE COD_RED = 2"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmFrenteBD::testarCampoDosItens = [](const QString&, int, const QString&, const QString& ncm, const QString&, const QString&, int, double,
                                           double, double) {
        return ncm == QLatin1String("00000406") ? QStringLiteral("NCM inválido") : QString();
    };
    buscaResponde(k.join(QLatin1Char('^')) + QLatin1Char('^'));
    dialogs.expect(QStringLiteral("2-QUEIJO KG")).expect(QStringLiteral("NCM inválido")).accept();
    TfrmAvisoAbertura aviso;
    frmAvisoAbertura = &aviso;
    aviso.move(300, 200);

    form->btnReimprimirClick();
    frmAvisoAbertura = nullptr;
    EXPECT_EQ(dialogs.pending(), 0);
    // The wait window told the number and series, then was put back as it was.
    const QString ns = QString::number(numero) + QStringLiteral("/1");
    const QString log = form->logTemporario().linhas().join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("Aguarde retorno NFC-e ") + ns + QLatin1Char('\n'))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Aguarde imprimindo NFC-e ") + ns + QLatin1Char('\n'))) << log.toStdString();
    EXPECT_FALSE(aviso.isVisible());
    EXPECT_EQ(aviso.pos(), QPoint(300, 200));
    EXPECT_EQ(aviso.width(), 265);
    EXPECT_EQ(aviso.lbltexto->text(), QStringLiteral("Aguarde..."));
    // Authorised already: not sent again, printed, and the sale stays stored once.
    EXPECT_EQ(enviados(), antes);
    EXPECT_EQ(linha(numero).value(QStringLiteral("STATUS_NFE")).toInt(), 5);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")).toInt(), 1);
    // The counter is ready for the next sale, with no number held.
    EXPECT_EQ(form->NumeroNfce, 0);
    EXPECT_EQ(form->tblItensPacote.RecordCount(), 0);
    EXPECT_FALSE(form->ModoReimpressao);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NFE_REPOSITORIO")).toInt(), 0);

    // A stored NFC-e the emitter has not authorised is sent again first, with the payments it
    // was stored with, under its own number.
    TfrmFrenteBD::testarCampoDosItens = nullptr;
    nfe->UPDATEFILE(QStringLiteral("DANFENFE"), QStringLiteral("STATUS_NFE = 1"), QStringLiteral("NRO_NOTA = :n AND MODELO_NF = 65"),
                    {{QStringLiteral("n"), numero}});
    ASSERT_TRUE(nfe->dtmNFECommit());
    QFile::remove(roteiroPath + QStringLiteral(".recebidos/nfce001") + QString::number(numero).rightJustified(9, QLatin1Char('0')) +
                  QLatin1Char('#') + kCnpj + QStringLiteral(".txt"));
    form->btnReimprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
    const QString texto = recebido(numero);
    EXPECT_TRUE(texto.contains(QStringLiteral("      tPag            = 01\r\n      vPag            = 30.00\r\n")))
        << texto.toStdString();
    EXPECT_EQ(linha(numero).value(QStringLiteral("STATUS_NFE")).toInt(), 5);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")).toInt(), 1);
}

TEST_F(ReimpressaoNfce, AReceiptSaleIsEmittedAsANewNfceAndStoredUnderItTodayWithoutStockOrEntries)
{
    const QString chave = vendaGravada();
    const QString estoques = linhas(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS ORDER BY COD_RED")).join(QLatin1Char(' '));
    abre();
    impressoraNfce();
    buscaResponde(chave);
    // No buyer on the stored sale: the cashier gives one.
    dialogs.expect(QStringLiteral("Cliente não informado... deseja cadastrar CPF?")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("CPF/CNPJ")).fill(QStringLiteral("edtCpf"), QStringLiteral("12345678909"))
        .fill(QStringLiteral("edtCliente"), QStringLiteral("MARIA SOUZA")).click(QStringLiteral("Confirma"));

    form->btnReimprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
    const QStringList nova = linhas(QStringLiteral("SELECT NRO_CUPOM, NRO_CX, DATA_CUPOM, MODELO_ECF, BAIXA_ESTOQUE, NOM_CLI, CPF_CLI, SUB_TOT, FORMA_PAG "
                                                   "FROM CUPOM_FISCAL WHERE MODELO_ECF = 'NFC-E'"));
    ASSERT_EQ(nova.size(), 1);
    const QStringList c = nova[0].split(QLatin1Char('|'));
    const int numero = c[0].toInt();
    EXPECT_GT(numero, 0);
    EXPECT_EQ(c.mid(1), (QStringList{QStringLiteral("1"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("NFC-E"), QStringLiteral("F"),
                                      QStringLiteral("MARIA SOUZA"), QStringLiteral("12345678909"), QStringLiteral("30"), QStringLiteral("DINHEIRO")}));
    // The items with the NFC-e data they were emitted with.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, CFOP_NFCE, CST_ICMS, ALIQ_ICMS, CST_PC FROM ITENSCUPOM "
                                    "WHERE NRO_CUPOM = ") + c[0] + QStringLiteral(" AND NRO_CX = 1 ORDER BY NRO_ITEM")),
              (QStringList{QStringLiteral("1|1|1|10|10|5102|000|18|1"), QStringLiteral("2|2|2|10|20|5102|000|18|1")}));
    // Authorised, printed, and the document carries the buyer and today's date.
    EXPECT_EQ(linha(numero).value(QStringLiteral("STATUS_NFE")).toInt(), 5);
    const QString texto = recebido(numero);
    EXPECT_TRUE(texto.contains(QStringLiteral("12345678909"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("    vprod           = 30.00\r\n"))) << texto.toStdString();
    // The stored sale moved its stock and made its entries: the new one makes none.
    EXPECT_EQ(linhas(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS ORDER BY COD_RED")).join(QLatin1Char(' ')), estoques);
    EXPECT_EQ(contagem(*receber, QStringLiteral("CONTASARECEBER")), 0);
    EXPECT_EQ(contagem(*aplicativo, QStringLiteral("HISTORICOCAIXA")), 0);
    EXPECT_EQ(contagem(*caixaVKQ, QStringLiteral("MOV_CAIXA")), 0);
    EXPECT_EQ(form->NumeroNfce, 0);
    EXPECT_EQ(form->tblItensPacote.RecordCount(), 0);
}

TEST_F(ReimpressaoNfce, ARefusedNfceGivesItsNumberBackAndNothingIsPrintedOrStored)
{
    const QString chave = vendaGravada();
    abre();
    // The number the reprint will take.
    form->coleta_nro_nota_NFCe();
    const int numero = form->NumeroNfce;
    frmFuncoesAplicativo->Repor_Numero_NF(QStringLiteral("NFCE"), numero, frmFuncoesAplicativo->Load_Cod_Empresa().toInt(), form->SerieNfce);
    ASSERT_TRUE(aplicativo->dtmCommit());
    form->ZeraComponentes();
    roteiro(QStringLiteral("resultado.nfce.") + QString::number(numero), QStringLiteral("778"));
    roteiro(QStringLiteral("mensagem.nfce.") + QString::number(numero), QStringLiteral("Informado NCM inexistente"));
    impressoraNfce();
    buscaResponde(chave);
    dialogs.expect(QStringLiteral("Cliente não informado... deseja cadastrar CPF?")).click(QStringLiteral("Não"));
    dialogs.expect(QStringLiteral("Informado NCM inexistente")).click(QStringLiteral("OK"));

    form->btnReimprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(recebido(numero).isEmpty(), false); // it was sent
    EXPECT_EQ(linha(numero).value(QStringLiteral("STATUS_NFE")).toInt(), 1); // not printed
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")).toInt(), 1);
    EXPECT_EQ(form->NumeroNfce, 0);
    // The next NFC-e takes the number again.
    form->coleta_nro_nota_NFCe();
    EXPECT_EQ(form->NumeroNfce, numero);
}

TEST_F(ReimpressaoNfce, AFiscalPrinterCouponIsRefusedAndTheCounterReset)
{
    const QString chave = vendaGravada(QStringLiteral("MFD"));
    abre();
    impressoraNfce();
    buscaResponde(chave);
    dialogs.expect(QStringLiteral("Esta venda podendo ser reimpressa neste modulo por se tratar de um Cupom Fiscal.")).accept();
    form->btnReimprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(enviados(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NFE_REPOSITORIO")).toInt(), 0);
    EXPECT_EQ(form->tblItensPacote.RecordCount(), 0);
    EXPECT_FALSE(form->ModoReimpressao);
    EXPECT_TRUE(form->btnReimprimir->isEnabled());
}

TEST_F(ReimpressaoNfce, TwoReceiptSalesJoinedAreClosedAsOneNewNfceWithoutStock)
{
    const QString chaves = vendaGravada(QStringLiteral("MAT"), 77) + QLatin1Char(';') + vendaGravada(QStringLiteral("MAT"), 78);
    const QString estoques = linhas(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS ORDER BY COD_RED")).join(QLatin1Char(' '));
    abre();
    buscaResponde(chaves);
    form->btnReimprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
    ASSERT_TRUE(form->PanelFec->isVisible());
    EXPECT_EQ(form->TotalVenda, Decimal(60));
    EXPECT_EQ(form->tblItensPacote.RecordCount(), 4);
    form->mostraValor(form->edtVlrPago1, Decimal(60));
    form->edtVlrPago1Exit();
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);
    const QStringList nova = linhas(QStringLiteral("SELECT NRO_CUPOM, MODELO_ECF, BAIXA_ESTOQUE, SUB_TOT FROM CUPOM_FISCAL WHERE MODELO_ECF = 'NFC-E'"));
    ASSERT_EQ(nova.size(), 1);
    const int numero = nova[0].section(QLatin1Char('|'), 0, 0).toInt();
    EXPECT_EQ(nova[0].section(QLatin1Char('|'), 1), QStringLiteral("NFC-E|F|60"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_ITEM, CFOP_NFCE FROM ITENSCUPOM WHERE NRO_CUPOM = ") + QString::number(numero) +
                     QStringLiteral(" AND NRO_CX = 1 ORDER BY NRO_ITEM")),
              (QStringList{QStringLiteral("1|5102"), QStringLiteral("2|5102"), QStringLiteral("3|5102"), QStringLiteral("4|5102")}));
    EXPECT_TRUE(recebido(numero).contains(QStringLiteral("    vprod           = 60.00\r\n"))) << recebido(numero).toStdString();
    EXPECT_EQ(linhas(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS ORDER BY COD_RED")).join(QLatin1Char(' ')), estoques);
    EXPECT_EQ(contagem(*aplicativo, QStringLiteral("HISTORICOCAIXA")), 0);
}

} // namespace
