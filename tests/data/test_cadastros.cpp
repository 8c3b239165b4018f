// Register modules, the product edit lock between two workstations, the desk per user and
// the instalment-interest and short-name lists, and the payables module.
#include <tests/support/BusinessFixture.h>
#include <tests/support/DadosDoTeste.h>

#include <data/ConfigGeral.h>
#include <data/ConfigGeralListas.h>
#include <data/Operacao.h>
#include <platform/db/Query.h>

#include <functional>

using vk::db::Query;
using namespace vk::literals;

namespace {

// Runs the data modules against a test database and checks what they leave in their tables. Tables
// are opened by keyword under an id taken from gerencia beforehand, and can be closed through that
// id. Settings and lists are stored first and then read through the module that interprets them.
// The payables tests further down work the same way, but also check what is kept or dropped when a
// posting meets another workstation or an operation that ends without a commit.
class CadastrosTest : public vk::test::BusinessFixture {
protected:
    int contar(const QString& sql) { return valor(sql).toInt(); }
};

TEST_F(CadastrosTest, ActiveSellersFilterIsClearedByClosing)
{
    sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, VEN_ATIVO) VALUES (12, 'ANA', 'T')"));
    sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, VEN_ATIVO) VALUES (13, 'BIA', 'F')"));
    gerencia->ControlFileActive(QStringLiteral("add_id"), QString(), QString());
    // The flag true limits the table to active sellers, so ANA alone is counted.
    vendedores->dtmVendedoresOpen(true, {QStringLiteral("vendedores")});
    EXPECT_EQ(vendedores->tblVendedoresIB->RecordCount(), 1);
    gerencia->tblControlFile.First();
    // The control list records the table under its own name, Vendedoresib, whichever keyword was
    // used to open it.
    EXPECT_EQ(gerencia->tblControlFile.FieldByName("file").AsString(), QStringLiteral("Vendedoresib"));
    vendedores->dtmVendedoresclose({QStringLiteral("Vendedores")});
    vendedores->dtmVendedoresOpen(false, {QStringLiteral("Vendedoresib")});
    // Closing has to drop the filter. If it stayed on the table, this second opening would still
    // show one seller instead of two.
    EXPECT_EQ(vendedores->tblVendedoresIB->RecordCount(), 2);
    vendedores->SelectVendedor(QStringLiteral("12"));
    EXPECT_EQ(vendedores->qryVendedor.FieldByName(QStringLiteral("NOM_VEN")).AsString(), QStringLiteral("ANA"));
}

TEST_F(CadastrosTest, TaxRatesAnswerToBothKeywordsAndAllOpensEveryRegisterTable)
{
    const QString id1 = gerencia->ControlFileActive(QStringLiteral("add_id"), QString(), QString());
    mercadorias->dtmMercadoriasOpen({QStringLiteral("AliquotasIB")});
    EXPECT_TRUE(mercadorias->tblAliquotasIB->Active());
    const QString id2 = gerencia->ControlFileActive(QStringLiteral("add_id"), QString(), QString());
    mercadorias->dtmMercadoriasOpen({QStringLiteral("Aliquotas")}); // already open: still registered
    // The table was already open when id2 asked for it. Had that request not been recorded,
    // closing id2 would find nothing to close. The close takes effect although id1 asked for the
    // table first.
    mercadorias->dtmMercadoriasClose_Control(id2);
    EXPECT_FALSE(mercadorias->tblAliquotasIB->Active());
    // The table is closed by now, so closing the first id has to cope with that.
    mercadorias->dtmMercadoriasClose_Control(id1);

    gerencia->ControlFileActive(QStringLiteral("add_id"), QString(), QString());
    mercadorias->dtmMercadoriasOpen({QStringLiteral("ALL")});
    movCaixa->dtmMovCaixaOpen({QStringLiteral("all")});
    fornecedores->dtmFornecedoresOpen({QStringLiteral("ALL")});
    notas->dtmNotasOpen({QStringLiteral("ALL")});
    retaguarda->dtmRetaguardaOpen({QStringLiteral("ALL")});
    for (const char* k : {"Aliquotas", "Departamentos", "MercadoriasInventario", "SerialNumberIB", "TributosIcmUf", "TributosIcm",
                          "TributosPC", "Similares"})
        EXPECT_TRUE(mercadorias->tabela(QLatin1String(k))->Active()) << k;
    for (vk::db::Table* t : {movCaixa->tblCartao_credito, movCaixa->tblFormasPgto, movCaixa->tblMovCaixa, movCaixa->tblHistoricoCaixa,
                             fornecedores->tblFornecedores, fornecedores->tblCatFornecedor, notas->tblHistoricos,
                             retaguarda->tblBandCartao, retaguarda->tblTributacao, retaguarda->tblCaixas, retaguarda->tblFormas})
        EXPECT_TRUE(t->Active()) << t->tableName().toStdString();
    // The number is padded to two digits, 3 to 03, but a longer one such as 123 is not cut.
    EXPECT_EQ(TdtmRetaguarda::Desc_cai(3, QStringLiteral("MARIA")), QStringLiteral("03 - MARIA"));
    EXPECT_EQ(TdtmRetaguarda::Desc_cai(123, QStringLiteral("JOSE")), QStringLiteral("123 - JOSE"));
}

TEST_F(CadastrosTest, ProductEditLockBetweenTwoWorkstations)
{
    produto(125, 1);
    auto outra = segundaEstacao();
    // With the setting off the answer is true without holding the product, so the second station
    // gets the same answer straight after.
    EXPECT_TRUE(aplicativo->blockRecnoMercadoria(125)); // setting off: both may edit
    EXPECT_TRUE(outra->blockRecnoMercadoria(125));

    ajuste(QStringLiteral("blockRecnoMercadoria"), QStringLiteral("sim"));
    gerencia->ControlFileActive(QStringLiteral("add_id"), QString(), QString());
    aplicativo->dtmAplicativoOpen({QStringLiteral("Mercadorias")});
    outra->dtmAplicativoOpen({QStringLiteral("Mercadorias")});
    vk::db::Table* t1 = aplicativo->tabela(QStringLiteral("Mercadorias"));
    vk::db::Table* t2 = outra->tabela(QStringLiteral("Mercadorias"));
    // The handlers are called by hand around Edit, in the order an edit passes through them. The
    // one after Edit reports whether the product was locked for this station.
    aplicativo->tblMercadoriasBeforeEdit();
    t1->Edit();
    ASSERT_TRUE(aplicativo->tblMercadoriasAfterEdit());

    sql(QStringLiteral("INSERT INTO CONFIG_GERAL (CAMPO_REF, CAMPO_VALOR) VALUES ('OUTRO', 'trabalho')")); // uncommitted work
    // Shared code reaches the main module through this pointer. Moving it to the other module
    // makes the following calls act as the second workstation.
    dtmAplicativo = outra.get();
    dialogs.expect(QString::fromUtf8(kMsgProdutoEmEdicao)).click(QStringLiteral("OK"));
    outra->tblMercadoriasBeforeEdit();
    t2->Edit();
    EXPECT_FALSE(outra->tblMercadoriasAfterEdit());
    // A refused lock also takes the table out of edit mode, so the user cannot go on typing into a
    // product held elsewhere.
    EXPECT_EQ(t2->State(), vk::db::DataSetState::Browse);
    dtmAplicativo = aplicativo.get();

    t1->Cancel();
    aplicativo->tblMercadoriasAfterCancel(); // releases the lock and drops the other work
    // Releasing the lock ends the transaction that holds it, so the uncommitted row written in the
    // same transaction goes with it.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CONFIG_GERAL WHERE CAMPO_REF = 'OUTRO'")), 0);
    dtmAplicativo = outra.get();
    // The same product can be locked now, which shows that the cancel on the first station really
    // freed it.
    t2->Edit();
    EXPECT_TRUE(outra->tblMercadoriasAfterEdit());
    // The other module lives only until the end of this test, so the pointer has to go back before
    // it is destroyed.
    dtmAplicativo = aplicativo.get();
}

TEST_F(CadastrosTest, NumberTableInsertIsCancelledWhileTheConfigurationFormIsOpen)
{
    gerencia->ControlFileActive(QStringLiteral("add_id"), QString(), QString());
    aplicativo->dtmAplicativoOpen({QStringLiteral("NumeroNF")});
    vk::db::Table* t = aplicativo->tabela(QStringLiteral("NumeroNF"));
    aplicativo->TravaInclusao = true;
    t->Append();
    // While TravaInclusao is set, the handler cancels the row just appended and the table returns
    // to browsing. With the flag off, the same call leaves the insertion open.
    aplicativo->tblNumeroNFAfterInsert();
    EXPECT_EQ(t->State(), vk::db::DataSetState::Browse);
    aplicativo->TravaInclusao = false;
    t->Append();
    aplicativo->tblNumeroNFAfterInsert();
    EXPECT_EQ(t->State(), vk::db::DataSetState::Insert);
    // Gives up the pending row, so that it is not left half entered at the end of the test.
    t->Cancel();
}

TEST_F(CadastrosTest, DeskPerUserAndTheListsOfTheSettings)
{
    // Without an entry for the user the desk is A, which is also the answer for Pedro below, when
    // others have entries.
    EXPECT_EQ(ConfigGeralListas::Busca_Nro_Caixa(*aplicativo, QStringLiteral("maria")), QStringLiteral("A"));
    vk::test::DadosDoTeste dados{aplicativo.get()};
    for (const char* v : {"MARIA^2", "JOAO^3", "MARIA^5"})
        aplicativo->INSERTFILE(QStringLiteral("CONFIG_GERAL"), {"CAMPO_REF", "EDT_NOME_USU", "CAMPO_VALOR", v});
    // The name is compared without its outer blanks and without regard to case. MARIA has two
    // entries, 2 and then 5, and the first one counts.
    EXPECT_EQ(ConfigGeralListas::Busca_Nro_Caixa(*aplicativo, QStringLiteral("  maria ")), QStringLiteral("2"));
    EXPECT_EQ(ConfigGeralListas::Busca_Nro_Caixa(*aplicativo, QStringLiteral("Pedro")), QStringLiteral("A"));

    ConfigGeralListas listas([this] { return aplicativo.get(); });
    // The lines cover a decimal comma, a decimal point, a missing value and two lines without a
    // usable number. Five lines give four rows: x and abc=z leave a single row of zeros between
    // them.
    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("Memojuros"), QStringLiteral("2=1,5\r\n3=2.75\r\n5=\r\nx\r\nabc=z"));
    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("MemoApeEmp"), QStringLiteral("1=Matriz\r\n2= Filial Sul"));
    listas.CriarJurosParcela();
    listas.CriarApelodoEmpresa();
    QList<QPair<int, double>> juros;
    for (listas.tblJuros.First(); !listas.tblJuros.Eof(); listas.tblJuros.Next())
        juros.append({listas.tblJuros.FieldByName("parcela").AsInteger(), listas.tblJuros.FieldByName("valor").AsFloat()});
    EXPECT_EQ(juros, (QList<QPair<int, double>>{{2, 1.5}, {3, 2.75}, {5, 0}, {0, 0}})); // a bad line reads as 0
    listas.tblApelido.First();
    // The short name is the first three letters after trimming: the entry with a leading blank,
    // Filial Sul, gives Fil and not a blank with two letters.
    EXPECT_EQ(listas.tblApelido.FieldByName("Apel").AsString(), QStringLiteral("Mat"));
    listas.tblApelido.Next();
    EXPECT_EQ(listas.tblApelido.FieldByName("Apel").AsString(), QStringLiteral("Fil"));
    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("Memojuros"), QString());
    listas.CriarJurosParcela();
    // An empty text must empty the table too, or the rates of the previous build would stay in
    // use.
    EXPECT_TRUE(listas.tblJuros.IsEmpty());
}

// Sets up payees and instalments for the payables module. Instalments carry the payee's code in
// COD_FOR, so the helpers and checks find a posting by the code its payee was registered with.
class PagarTest : public vk::test::BusinessFixture {
protected:
    // Registers an active payee with a fixed amount of 150 that is marked for monthly posting. dia
    // is the wanted due day and may be 0 or a day that the month does not have.
    void diversa(int cod, const QString& nome, int dia, const QString& cnpj = QString())
    {
        sql(QStringLiteral("INSERT INTO CAD_CONTAS_PAGAR (COD_CAD, NOME_CAD, ORIG_CAD, TIPO_CAD, CNPJ_CPF, VLR_LAN, LANC_VLR, DIA_LAN, ATIVO) "
                           "VALUES (:c, :n, 'DIVERSAS', 'J', :d, 150, 'T', :dia, 'T')"),
            {{"c", cod}, {"n", nome}, {"d", cnpj}, {"dia", dia}});
    }
    QDate vencimento(int cod)
    {
        return valor(QStringLiteral("SELECT DATA_VEN FROM CONTASAPAGAR WHERE COD_FOR = :c"), {{"c", cod}}).toDate();
    }
};

TEST_F(PagarTest, InstalmentTakesCompetenceFromTheIssueDateAndDailyInterest)
{
    pagar->INSERTCONTA(7, 0, 1, 2, 0, QStringLiteral("NF 1"), QStringLiteral("obs"), QStringLiteral("FORN"), QString(),
                       QStringLiteral("FORNECEDOR"), QStringLiteral("F"), QStringLiteral("F"), QDate(2024, 8, 15), QDate(2024, 9, 15),
                       1000, 2000, 0.33_dec, QStringLiteral("1"), QString(), 0, 0, 0);
    // The issue date is in August and the due date in September, so the 8 shows which of the two
    // sets the competence.
    EXPECT_EQ(valor(QStringLiteral("SELECT COMP_MES FROM CONTASAPAGAR")).toInt(), 8);
    EXPECT_EQ(valor(QStringLiteral("SELECT COMP_ANO FROM CONTASAPAGAR")).toInt(), 2024);
    // The daily interest is a percentage of the first amount: 0.33 percent of 1000 is 3.3. The
    // 2000 would have given 6.6.
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT VLR_JDIA FROM CONTASAPAGAR")).toDouble(), 3.3);
    EXPECT_EQ(valor(QStringLiteral("SELECT TIP_TIT FROM CONTASAPAGAR")).toString(), QStringLiteral("FO"));
}

TEST_F(PagarTest, RecurringPayablesArePostedOncePerMonthWithTheirDueDays)
{
    // Sundry payees registered earlier (codes above the generator's next values).
    diversa(101, QStringLiteral("ENERGIA ELETRICA"), 31);
    diversa(102, QStringLiteral("AGUA"), 0);
    diversa(103, QStringLiteral("ALUGUEL"), 30);
    // The employee has a salary marked for posting but no payee record; the posting has to create
    // that record itself.
    sql(QStringLiteral("INSERT INTO MECANICO (COD_MEC, NOM_MEC, SAL_FUN, LANC_VLR, CPF_FUN) VALUES (8, 'AB', 1200, 'T', '12345678901')"));
    ASSERT_TRUE(aplicativo->dtmCommit());

    dialogs.expect(QStringLiteral("Mes = Abril Ano = 2025")).click(QStringLiteral("OK"));
    EXPECT_TRUE(pagar->LancarContasFixas_do_Pagar(QDate(2025, 4, 2)));
    // Day 31 does not exist in April, so the due date moves back to the 30th instead of running
    // into May.
    EXPECT_EQ(vencimento(101), QDate(2025, 4, 30));
    // Day 0 stands for no day given and becomes the first of the month.
    EXPECT_EQ(vencimento(102), QDate(2025, 4, 1));
    EXPECT_EQ(vencimento(103), QDate(2025, 4, 30));
    // The title number is cut at 20 characters, which is why ENERGIA ELETRICA ends after its first
    // E.
    EXPECT_EQ(valor(QStringLiteral("SELECT NRO_TIT FROM CONTASAPAGAR WHERE COD_FOR = 101")).toString(), QStringLiteral("M=4 A=2025 ENERGIA E"));
    const int fun = valor(QStringLiteral("SELECT COD_CAD FROM CAD_CONTAS_PAGAR WHERE COD_CAD_FUN = 8")).toInt();
    // An employee's title number has no blank between month and year, unlike that of the other
    // payees. Code that searches by this text must use the right form.
    EXPECT_EQ(valor(QStringLiteral("SELECT NRO_TIT FROM CONTASAPAGAR WHERE COD_FOR = :c"), {{"c", fun}}).toString(), QStringLiteral("M=4A=2025 AB"));
    // The employee's document was stored as plain digits and is written to the payee record with
    // its punctuation.
    EXPECT_EQ(valor(QStringLiteral("SELECT CNPJ_CPF FROM CAD_CONTAS_PAGAR WHERE COD_CAD = :c"), {{"c", fun}}).toString(), QStringLiteral("123.456.789-01"));
    // A second run in the same month returns false and adds nothing: the count stays at three
    // payees and one employee.
    EXPECT_FALSE(pagar->LancarContasFixas_do_Pagar(QDate(2025, 4, 20)));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CONTASAPAGAR")).toInt(), 4);

    // Deletes the instalments but not the record of the last month posted, so the next run is
    // still compared with April 2025.
    sql(QStringLiteral("DELETE FROM CONTASAPAGAR"));
    dialogs.expect(QStringLiteral("Mes = Fevereiro Ano = 2028")).click(QStringLiteral("OK"));
    // Month 2 comes after a posted month 4. Comparing months without the year would take February
    // 2028 for a month already passed.
    EXPECT_TRUE(pagar->LancarContasFixas_do_Pagar(QDate(2028, 2, 10))); // a new year after month 4
    // 2028 is a leap year, so the wanted day 30 becomes 29.
    EXPECT_EQ(vencimento(103), QDate(2028, 2, 29));
}

TEST_F(PagarTest, TwoWorkstationsStartingTogetherPostTheMonthOnce)
{
    diversa(1, QStringLiteral("ENERGIA"), 10);
    ASSERT_TRUE(aplicativo->dtmCommit());
    auto outra = segundaEstacao();
    TdtmPagar* meu = pagar.get();
    // The other workstation is posting and has not committed yet.
    Query trava(outra->mainDb);
    // WITH LOCK holds the fetched generator row for the other station's transaction. This stands
    // for a posting in progress, because posting needs the same row for its new codes.
    trava.setSql(QStringLiteral("SELECT CODIGO FROM GERADOR WITH LOCK"));
    trava.Open();
    // Closing the query ends the reading, not the lock, which lasts until the transaction ends.
    trava.Close();
    // The posting gives up without a dialog and leaves no partial rows. None is expected here, and
    // the count below is 0.
    EXPECT_FALSE(meu->LancarContasFixas_do_Pagar(QDate(2025, 4, 2)));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CONTASAPAGAR")).toInt(), 0);
    // It commits its month; this workstation then finds the month posted.
    Query marca(outra->mainDb);
    // The month and the year last posted are two separate settings, and both are needed to
    // recognise April 2025 as done.
    marca.setSql(QStringLiteral("INSERT INTO CONFIG_GERAL (CAMPO_REF, CAMPO_VALOR) VALUES ('NMES_LANCADO_CP', '4')"));
    marca.ExecSQL();
    marca.setSql(QStringLiteral("INSERT INTO CONFIG_GERAL (CAMPO_REF, CAMPO_VALOR) VALUES ('NANO_LANCADO_CP', '2025')"));
    marca.ExecSQL();
    // The commit does two things at once: it frees the generator row and makes the two settings
    // visible to the first station.
    ASSERT_TRUE(outra->dtmCommit());
    EXPECT_FALSE(meu->LancarContasFixas_do_Pagar(QDate(2025, 4, 2)));
    // The other station stored just its settings, so a count of 0 shows that this station added no
    // instalments of its own.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CONTASAPAGAR")).toInt(), 0);
}

TEST_F(PagarTest, SupplierTakesOverTheSundryPayeeWithItsDocumentAndDeletionKeepsOthers)
{
    diversa(101, QStringLiteral("FORNECEDOR X"), 5, QStringLiteral("12.345.678/0001-90"));
    sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME, CNPJ, ATIVO) VALUES (70, 'X LTDA', '12345678000190', 'T')"));
    sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, CPF_VEN, TITULAR) VALUES (5, 'VENDEDOR''S', '98765432100', '01.002.003')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // The supplier's document has no punctuation and the payee's has, yet they match. The existing
    // record 101 is reused, so instalments that point to it keep their payee.
    EXPECT_EQ(pagar->CriarCadastro_Contas_Pagar(70, 0, 0, 0), 101);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CAD_CONTAS_PAGAR")).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT ORIG_CAD FROM CAD_CONTAS_PAGAR")).toString(), QStringLiteral("FORNECEDOR"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_CAD_FOR FROM CAD_CONTAS_PAGAR")).toInt(), 70);
    EXPECT_EQ(pagar->CriarCadastro_Contas_Pagar(70, 0, 0, 0), 101); // found by its link now

    // The third argument is a seller's code. No payee has this seller's document, so a new record
    // is made with the generator's next code.
    EXPECT_EQ(pagar->CriarCadastro_Contas_Pagar(0, 0, 5, 0), 1); // a new payee from the generator
    // The quote in the seller's name is replaced by a blank before it is stored.
    EXPECT_EQ(valor(QStringLiteral("SELECT NOME_CAD FROM CAD_CONTAS_PAGAR WHERE COD_CAD_V = 5")).toString(), QStringLiteral("VENDEDOR S"));
    // The account 01.002.003 is split at its dots, and the third part is stored as the number 3.
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_N3 FROM CAD_CONTAS_PAGAR WHERE COD_CAD_V = 5")).toInt(), 3);
    pagar->DeleteCadastro_Contas_Pagar(0, 0, 5, 0);
    // Deleting by seller removes that payee alone; the record taken over by the supplier remains.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CAD_CONTAS_PAGAR")).toInt(), 1);
    EXPECT_TRUE(TdtmPagar::PesquisaCnpjNome_CR_CP(QStringLiteral("12.345.678/0001-90"), QString(), QString()));
    // A document without digits must not match records with an empty document, and the quotes in
    // the name must be taken as text, or the condition would be true for each row.
    EXPECT_FALSE(TdtmPagar::PesquisaCnpjNome_CR_CP(QStringLiteral("../-"), QStringLiteral("' or 1=1 or '"), QStringLiteral("J")));
}

TEST_F(PagarTest, StoresOfTheDataLayerInsideACallersOperationLeftWithoutACommitKeepNothing)
{
    diversa(101, QStringLiteral("ENERGIA"), 10);
    sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, CPF_VEN) VALUES (5, 'VENDEDOR', '98765432100')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // Each case pairs a store with the query that counts its rows, so one loop can check the same
    // rule for different modules.
    struct Caso {
        const char* nome;
        std::function<void()> grava;
        QString conta;
    };
    const Caso casos[] = {
        {"payee", [&] { EXPECT_GT(pagar->CriarCadastro_Contas_Pagar(0, 0, 5, 0), 0); },
         QStringLiteral("SELECT COUNT(*) FROM CAD_CONTAS_PAGAR WHERE COD_CAD_V = 5")},
        // Its notice is not given either: the month was not kept (no dialog is expected).
        {"month", [&] { EXPECT_TRUE(pagar->LancarContasFixas_do_Pagar(QDate(2025, 4, 2))); },
         QStringLiteral("SELECT COUNT(*) FROM CONTASAPAGAR")},
        {"setting", [&] { config->Busca_Acesso_direto(QStringLiteral("acs_clientes"), QStringLiteral("123"), QStringLiteral("Salvar")); },
         QStringLiteral("SELECT COUNT(*) FROM CONFIG_GERAL WHERE CAMPO_VALOR = 'acs_clientes'")},
    };
    for (const Caso& c : casos) {
        {
            Operacao op(contexto());
            // Brings the main database into the operation before the store runs, so that the store
            // works inside the caller's transaction instead of ending one of its own.
            op.aplicativo();
            c.grava(); // part of the caller's operation: its own commit is no refusal
            // Read inside the operation, the row is there: the store did its work and reported
            // success, although nothing is final yet.
            EXPECT_EQ(valor(c.conta).toInt(), 1) << c.nome;
        } // the caller leaves without a commit
        // This commit would keep anything the abandoned operation had left in the transaction. The
        // count of 0 after it therefore proves that leaving the block undid the store.
        ASSERT_TRUE(aplicativo->dtmCommit());
        EXPECT_EQ(valor(c.conta).toInt(), 0) << c.nome;
    }
}

} // namespace
