// The reprint of a stored counter sale on the printer simulator: the sale sold again with its
// stored prices, payment form and its own tax line, closed before it is stored again under the
// printer's number with no second stock movement; the typed-number footer; the dot-matrix and
// graphic printers, which store nothing; the password; a sale that is not found; two sales
// joined into one new sale, closed and stored with no stock, desk or cash-book entries; the
// search's print action.
#include "FechamentoFixture.h"

#include <data/ConfigGeral.h>

#include <devices/drivers/LibMatricial.h>
#include <tests/devices/PortasTeste.h>

#include <QCheckBox>
#include <QFile>
#include <QPushButton>

using vk::Decimal;

namespace {

class Reimpressao : public vk::test::FechamentoFixture {
protected:
    // A cash sale of two items (10.00 each) closed and stored on the fiscal printer (model 1);
    // answers its search key "number^desk^dd/mm/yyyy^".
    QString vendaGravada()
    {
        vendeDoisItens();
        form->VistaPrazo1Click();
        form->mostraValor(form->edtVlrPago1, Decimal(20));
        form->edtVlrPago1Exit();
        form->btnConfirmarClick();
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")).toInt(), 1);
        return valor(QStringLiteral("SELECT NRO_CUPOM FROM CUPOM_FISCAL")).toString() + QLatin1Char('^') +
               valor(QStringLiteral("SELECT NRO_CX FROM CUPOM_FISCAL")).toString() + QLatin1Char('^') +
               valor(QStringLiteral("SELECT DATA_CUPOM FROM CUPOM_FISCAL")).toDate().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('^');
    }
    void buscaResponde(const QString& chave)
    {
        TfrmFrenteBD::buscaCupomReimpressao = [this, chave] {
            ++buscas;
            return chave;
        };
    }
    void TearDown() override
    {
        TfrmFrenteBD::buscaCupomReimpressao = nullptr;
        FechamentoFixture::TearDown();
    }
    // A stored receipt sale (number 77, desk 3, yesterday) of one PRESUNTO at 7.50 for `cliente`.
    QString vendaDoCliente(int cliente)
    {
        const QDate ontem = QDate::currentDate().addDays(-1);
        sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, HORA, COD_CLI, COD_VEN, VLR_PRO, SUB_TOT, VLR_PAG, "
                           "TIP_VEN, FORMA_PAG, MODELO_ECF, BAIXA_ESTOQUE, NOM_CLI) "
                           "VALUES (77, 3, :d, '10:00:00', :c, 1, 7.5, 7.5, 7.5, 'V', 'DINHEIRO', 'MAT', 'T', 'JOSE DA SILVA')"),
            {{QStringLiteral("d"), ontem}, {QStringLiteral("c"), cliente}});
        sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, ALIQUOTA) "
                           "VALUES (77, 3, :d, 1, 3, 1, 7.5, 7.5, 'FF')"),
            {{QStringLiteral("d"), ontem}});
        EXPECT_TRUE(aplicativo->dtmCommit());
        return QStringLiteral("77^3^") + ontem.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('^');
    }
    QString estoque(int produto) { return valor(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = %1").arg(produto)).toString(); }
    int buscas = 0;
};

TEST_F(Reimpressao, AStoredSaleIsSoldAgainWithItsFormAndTaxesAndStoredOnceMoreWithoutStock)
{
    const QString chave = vendaGravada();
    const QString estoque1 = estoque(1), estoque2 = estoque(2);
    // Paid on credit, the second item sold at 12.00 and the sale's discount of 2.00 spread
    // over the stored prices.
    sql(QStringLiteral("UPDATE CUPOM_FISCAL SET FORMA_PAG = 'VENDA A PRAZO', VLR_PRO = 22, VLR_DES = 2"));
    sql(QStringLiteral("UPDATE ITENSCUPOM SET VLR_UNI_O = 12 WHERE NRO_ITEM = 2"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    form->TextoTributos = QStringLiteral("LINHA DA ULTIMA VENDA");
    sim->limpaChamadas();
    buscaResponde(chave);

    form->btnReimprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(buscas, 1);

    // Sold again at the stored prices, VLR_UNI_O where it is above VLR_UNI.
    const auto itens = itensImpressos();
    ASSERT_EQ(itens.size(), 2);
    EXPECT_TRUE(itens[0].join(QLatin1Char('|')).contains(QStringLiteral("10,000")) || itens[0].join(QLatin1Char('|')).contains(QStringLiteral("10000")))
        << itens[0].join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(itens[1].join(QLatin1Char('|')).contains(QStringLiteral("12,000")) || itens[1].join(QLatin1Char('|')).contains(QStringLiteral("12000")))
        << itens[1].join(QLatin1Char('|')).toStdString();
    // Closed with the stored form and the reprinted items' own tax line (22.00 at 18.1 and 12.2 percent).
    const auto fecha = sim->argumentos(QStringLiteral("Bematech_FI_FechaCupom"));
    ASSERT_EQ(fecha.size(), 1);
    EXPECT_EQ(fecha[0][0], QStringLiteral("VENDA A PRAZO"));
    EXPECT_TRUE(fecha[0].join(QLatin1Char('|')).contains(QStringLiteral("Vlr.aprox.trib.: Fed.:3.98 Est.:2.68 (IBPT)")))
        << fecha[0].join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(fecha[0].join(QLatin1Char('|')).contains(QStringLiteral("ULTIMA VENDA")));
    EXPECT_EQ(sim->valor(QStringLiteral("cupom.aberto")), QStringLiteral("0"));

    // Stored again under the printer's new number, with no stock moved a second time.
    const QString coo = QString::number(sim->numero(QStringLiteral("contador.cupom")));
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_CUPOM, MODELO_ECF, BAIXA_ESTOQUE, FORMA_PAG, SUB_TOT FROM CUPOM_FISCAL WHERE NRO_CUPOM = ") + coo),
              QStringList{coo + QStringLiteral("|MFD|F|VENDA A PRAZO|20")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_ITEM, COD_MER, VLR_UNI, SUB_TOT FROM ITENSCUPOM WHERE NRO_CUPOM = ") + coo + QStringLiteral(" ORDER BY NRO_ITEM")),
              (QStringList{QStringLiteral("1|1|10|10"), QStringLiteral("2|2|12|12")}));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")).toInt(), 2);
    EXPECT_EQ(estoque(1), estoque1);
    EXPECT_EQ(estoque(2), estoque2);
    EXPECT_FALSE(form->ModoReimpressao);
    EXPECT_EQ(form->tblItensPacote.RecordCount(), 0);
}

TEST_F(Reimpressao, TheTypedNumberSettingPrintsOnlyTheStoredNumberAsFooter)
{
    const QString chave = vendaGravada();
    ajuste(QStringLiteral("chkPermiteDigCupom"), QStringLiteral("1"));
    form.reset();
    abre();
    sim->limpaChamadas();
    buscaResponde(chave);
    form->btnReimprimirClick();
    const auto fecha = sim->argumentos(QStringLiteral("Bematech_FI_FechaCupom"));
    ASSERT_EQ(fecha.size(), 1);
    EXPECT_TRUE(fecha[0].join(QLatin1Char('|')).contains(QStringLiteral("Nr. Cupom: ") + chave.section(QLatin1Char('^'), 0, 0)))
        << fecha[0].join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(fecha[0].join(QLatin1Char('|')).contains(QStringLiteral("Vlr.aprox.trib.")));
}

TEST_F(Reimpressao, ADotMatrixReprintNamesTheFreightAndStoresNothing)
{
    const QString chave = vendaGravada();
    sql(QStringLiteral("UPDATE CUPOM_FISCAL SET VLR_FRETE = 5, SUB_TOT = 25, VLR_PAG = 25"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    ASSERT_TRUE(vk::test::mapeiaPortas(folder(), {{QStringLiteral("LPT1"), arquivo(QStringLiteral("matricial.prn"))}}));
    form.reset();
    estacao(12, QStringLiteral("LPT1"));
    abre();
    EXPECT_TRUE(form->btnReimprimir->isEnabled());
    buscaResponde(chave);
    form->btnReimprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
    auto* d = dynamic_cast<TLibMatricial*>(LibFiscal->driver(vk::dispositivos::FormaDriver::Matricial));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->RotuloAcrescimo, QStringLiteral("Frete"));
    QFile prn(arquivo(QStringLiteral("matricial.prn")));
    ASSERT_TRUE(prn.open(QIODevice::ReadOnly));
    const QString papel = QString::fromLatin1(prn.readAll());
    EXPECT_TRUE(papel.contains(QStringLiteral("ARROZ 5KG")) && papel.contains(QStringLiteral("QUEIJO KG"))) << papel.toStdString();
    // A non-fiscal receipt is a copy: the sale is not stored again.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")).toInt(), 1);
}

TEST_F(Reimpressao, GraphicPrintersPrintTheStoredSalesAndStoreNothing)
{
    const QString chave = vendaGravada();
    form.reset();
    front->arquivoImpressao = arquivo(QStringLiteral("cupom_grafico.pdf"));
    for (const QString& escolha : {chave, chave + QLatin1Char(';') + chave}) {
        SCOPED_TRACE(escolha.toStdString());
        estacao(21, QStringLiteral("LPT1"));
        abre();
        EXPECT_TRUE(form->btnReimprimir->isEnabled());
        buscaResponde(escolha);
        form->btnReimprimirClick();
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_TRUE(QFile::exists(front->arquivoImpressao));
        QFile::remove(front->arquivoImpressao);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")).toInt(), 1);
        EXPECT_FALSE(form->ModoReimpressao);
        form.reset();
    }
}

TEST_F(Reimpressao, ThePasswordDecidesAndASaleNotFoundIsToldWithNothingPrinted)
{
    ajuste(QStringLiteral("chkSenhaReimpCupom"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtSenhaReimpCupom"), DataModulesFixture::config->Trata_senha(QStringLiteral("4321"), QStringLiteral("E")));
    abre();
    buscaResponde(QStringLiteral("999^1^") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('^'));
    sim->limpaChamadas();
    // Refused: the search never opens.
    dialogs.expect(QStringLiteral("Senha para reimpressão.")).click(QStringLiteral("Cancela"));
    form->btnReimprimirClick();
    EXPECT_EQ(buscas, 0);
    // The right one opens the search; a key with no stored sale is told and nothing is printed.
    dialogs.expect(QStringLiteral("Senha para reimpressão.")).fill(QStringLiteral("edtSenha1"), QStringLiteral("4321")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Venda não encontrada: cupom 999, caixa 1")).accept();
    form->btnReimprimirClick();
    EXPECT_EQ(buscas, 1);
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(sim->argumentos(QStringLiteral("Bematech_FI_AbreCupom")).isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")).toInt(), 0);
}

TEST_F(Reimpressao, TwoSalesJoinedAreClosedAsOneNewSaleWithNoStockDeskOrCashBookEntries)
{
    const QString primeira = vendaGravada(); // no customer
    vk::db::Query(receber->mainDb, QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, TIPOCLI, CPF) "
                                                  "VALUES (50, 'JOSE DA SILVA', 'A', 'F', '111.444.777-35')"), {})
        .ExecSQL();
    ASSERT_TRUE(receber->dtmReceberCommit());
    const QString segunda = vendaDoCliente(50);
    ligaTresBancos(); // a cash sale closed now would post to the cash book
    form.reset();
    abre();
    const QString estoques = estoque(1) + estoque(2) + estoque(3);
    sim->limpaChamadas();
    buscaResponde(primeira + QLatin1Char(';') + segunda);

    form->btnReimprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
    // One new receipt with the three items, numbered anew, left open with the payment panel.
    EXPECT_EQ(sim->chamadas(QStringLiteral("Bematech_FI_AbreCupom")).size(), 1);
    EXPECT_EQ(itensImpressos().size(), 3);
    EXPECT_EQ(sim->valor(QStringLiteral("cupom.aberto")), QStringLiteral("1"));
    EXPECT_TRUE(form->CupomAberto);
    EXPECT_TRUE(form->PanelFec->isVisible());
    EXPECT_EQ(form->TotalVenda, Decimal::parse(QStringLiteral("27.50")));
    // The customer of the first sale that has one.
    EXPECT_EQ(form->edtCod->text(), QStringLiteral("50"));
    EXPECT_EQ(form->edtCliente->text(), QStringLiteral("JOSE DA SILVA"));
    EXPECT_EQ(form->edtVendedor->currentData().toInt(), 1);
    EXPECT_FALSE(form->chkBaixarEstoque->isChecked() || form->chkBaixarEstoque->isEnabled());
    EXPECT_FALSE(form->chkPendenteEntrega->isChecked() || form->chkPendenteEntrega->isEnabled());
    EXPECT_TRUE(form->ModoReimpressao && form->TitulosSemBaixa);

    // A close whose storing fails keeps the reprint's mode for the next F9.
    form->edtPlanoContas->setText(QStringLiteral("1.2.05"));
    form->mostraValor(form->edtVlrPago1, Decimal(30));
    form->edtVlrPago1Exit();
    falhaNaMarca = QStringLiteral("9 / ");
    dialogs.expect(QStringLiteral("A venda não foi gravada")).accept();
    form->btnConfirmarClick();
    EXPECT_TRUE(form->ModoReimpressao);
    EXPECT_TRUE(form->PanelFec->isVisible());
    falhaNaMarca.clear();
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_FALSE(form->ModoReimpressao);

    const QString coo = QString::number(sim->numero(QStringLiteral("contador.cupom")));
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_CLI, BAIXA_ESTOQUE, MODELO_ECF, SUB_TOT FROM CUPOM_FISCAL WHERE NRO_CUPOM = ") + coo),
              QStringList{QStringLiteral("50|F|MFD|27.5")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_ITEM, COD_MER FROM ITENSCUPOM WHERE NRO_CUPOM = ") + coo + QStringLiteral(" ORDER BY NRO_ITEM")),
              (QStringList{QStringLiteral("1|1"), QStringLiteral("2|2"), QStringLiteral("3|3")}));
    EXPECT_EQ(estoque(1) + estoque(2) + estoque(3), estoques);
    EXPECT_EQ(linhasEm(*caixaVKQ, QStringLiteral("SELECT COUNT(*) FROM MOV_CAIXA")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER")), QStringList{QStringLiteral("0")});
}

TEST_F(Reimpressao, ASaleNotFoundAmongSeveralLeavesTheCounterAsItWas)
{
    const QString chave = vendaGravada();
    sim->limpaChamadas();
    buscaResponde(chave + QStringLiteral(";999^9^") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('^'));
    dialogs.expect(QStringLiteral("Venda não encontrada: cupom 999, caixa 9")).accept();
    form->btnReimprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(sim->chamadas(QStringLiteral("Bematech_FI_AbreCupom")).isEmpty());
    EXPECT_EQ(form->tblItensPacote.RecordCount(), 0);
    EXPECT_FALSE(form->ModoReimpressao || form->CupomAberto);
}

TEST_F(Reimpressao, ThePrintActionRunsThePromissoryNoteOnlyWithItsSetting)
{
    const QString chave = vendaGravada();
    for (const bool nota : {false, true}) {
        SCOPED_TRACE(nota);
        // Both settings off, then both on: the note, then the trade bill.
        ajuste(QStringLiteral("chkImprimirNotaProm"), nota ? QStringLiteral("SIM") : QString());
        ajuste(QStringLiteral("chkImprimirDupliMer"), nota ? QStringLiteral("SIM") : QString());
        form.reset();
        abre();
        sim->limpaChamadas();
        buscaResponde(QStringLiteral("print^") + chave);
        // The cash sale has no titles: the note and the trade bill say so instead of showing an empty page.
        if (nota) {
            dialogs.expect(QStringLiteral("A nota promissória não será impressa.")).accept();
            dialogs.expect(QStringLiteral("A duplicata não será impressa.")).accept();
        }
        form->btnReimprimirClick();
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_TRUE(sim->chamadas(QStringLiteral("Bematech_FI_AbreCupom")).isEmpty());
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")).toInt(), 1);
    }
}

} // namespace
