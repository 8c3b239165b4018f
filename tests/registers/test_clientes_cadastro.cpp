// The customer register: the save by customer type with its checks and derived columns, the copy
// of the customer in the main database kept with the save and the delete, the credit fields'
// password, the delete guards, the opening on a customer left by another screen and the credit
// letter's placeholders.
#include "registers/people/rules/ClientesRegras.h"
#include "registers/people/frmClientesBD_v2.h"

#include "tests/registers/ClientesFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <core/frmBuscaCidades.h>
#include <data/ConfigGeral.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>
#include <platform/os/Secrets.h>
#include <platform/ui/RadioGroup.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace vk::test;

namespace {

class ClientesTest : public ClientesFixture<TFrmClientesBD_v2> {
protected:
    TFrmClientesBD_v2& abreClientes(const QString& modo = QStringLiteral("clientes"))
    {
        form = std::make_unique<TFrmClientesBD_v2>(contexto(), *receber, *aplicativo, *clientes->tblClientesIB);
        form->Modo = modo;
        form->resize(1366, 740);
        form->show();
        return *form;
    }
    // A new customer of a type with the fields every save needs.
    void novo(const QString& tipo, const QString& nome, const QString& cidade = QStringLiteral("CANOAS"))
    {
        form->btnIncluirClick();
        form->edtTipoCli->setValor(tipo);
        form->edtTipoCliClick();
        form->edtNomeF->setText(nome);
        form->edtCidade->setText(cidade);
        form->edtUF->setText(QStringLiteral("RS"));
    }
    bool salva(const QStringList& recusas = {})
    {
        if (!recusas.isEmpty()) {
            auto& r = dialogs.expect(QStringLiteral("Campos rejeitados:"));
            for (const QString& m : recusas)
                r.expect(m);
            r.click(QStringLiteral("Fechar"));
        }
        return form->btnSalvarClick();
    }
    QVariant cli(const QString& coluna, int codigo)
    {
        return rec(QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM CLIENTES WHERE CODIGO = :c"), {{"c", codigo}});
    }
    QString copia(int codigo)
    {
        return linhas(QStringLiteral("SELECT CODIGO, NOME, CPF_CNPJ FROM CLIENTESTMP WHERE CODIGO = %1").arg(codigo)).join(';');
    }

    ScriptedDialogs dialogs;
};

// Characters the database cannot hold are refused naming the field by its caption, before
// anything is written in either database.
TEST_F(ClientesTest, ANameTheDatabaseCannotHoldIsRefusedNamingTheField)
{
    abreClientes();
    const int antes = rec(QStringLiteral("SELECT COUNT(*) FROM CLIENTES")).toInt();
    novo(QStringLiteral("F"), QStringLiteral("MARIA"));
    for (const QString& nome : {QString::fromUtf8("MARIA \xF0\x9F\x8C\xB8"), QString::fromUtf8("JOSÉ Ω")}) {
        form->edtNomeF->setText(nome);
        EXPECT_FALSE(salva({QStringLiteral("\"Nome\""), QStringLiteral("não guarda")})) << nome.toStdString();
        EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CLIENTES")).toInt(), antes);
        EXPECT_EQ(linhas(QStringLiteral("SELECT COUNT(*) FROM CLIENTESTMP")).join(QString()), QStringLiteral("0"));
    }
    for (const QString& t : dialogs.shown())
        for (const char* motor : {"INSERT", "Insert", "SQL", "transliterate", "Cannot"})
            EXPECT_FALSE(t.contains(QLatin1String(motor))) << t.toStdString();
}

TEST_F(ClientesTest, APersonIsSavedWithTheGeneratorsCodeDerivedColumnsAndItsCopy)
{
    abreClientes();
    novo(QStringLiteral("F"), QStringLiteral("maria da silva"));
    EXPECT_TRUE(form->edtCNPJ->isHidden());
    EXPECT_FALSE(form->edtCPF->isHidden());
    form->edtCPF->setText(QStringLiteral("11144477735"));
    EXPECT_TRUE(form->edtCPFExit());
    EXPECT_EQ(form->edtCPF->text(), QStringLiteral("111.444.777-35"));
    form->chkRevenda->setChecked(true); // only a company buys for resale
    form->edtsalConj->setText(QStringLiteral("1.234,5"));
    ASSERT_TRUE(salva());

    const int codigo = rec(QStringLiteral("SELECT MAX(CODIGO) FROM CLIENTES")).toInt();
    EXPECT_GE(codigo, 1);
    EXPECT_EQ(cli("NOME", codigo).toString(), QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(cli("CARTAO_C1", codigo).toString(), QStringLiteral("NAO"));
    EXPECT_EQ(cli("DIA_CLI", codigo).toInt(), 0);
    EXPECT_EQ(cli("MES_CLI", codigo).toInt(), 0);
    EXPECT_EQ(cli("COD_IBGE", codigo).toInt(), 4304606); // Canoas, from the sample city list
    EXPECT_EQ(cli("BANCO1", codigo).toString(), QStringLiteral("1058"));
    EXPECT_EQ(cli("BANCO2", codigo).toString(), QStringLiteral("BRASIL"));
    EXPECT_EQ(cli("FONER1", codigo).toString(), QStringLiteral("1234.50"));
    EXPECT_EQ(copia(codigo), QStringLiteral("%1|MARIA DA SILVA|111.444.777-35").arg(codigo));
    // The city learnt for the postal-code look-up needs a postal code: none was typed.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CIDADES")).toInt(), 0);

    // A birth date gives the birthday columns; a company keeps its resale flag.
    vaiPara(codigo);
    form->btnEditarClick();
    form->findChild<QDateEdit*>(QStringLiteral("edtDATA_NASC"))->setDate(QDate(1980, 7, 23));
    form->edtTipoCli->setValor(QStringLiteral("J"));
    form->edtTipoCliClick();
    EXPECT_FALSE(form->edtCNPJ->isHidden());
    EXPECT_TRUE(form->edtCPF->isHidden());
    EXPECT_FALSE(form->edtIe->isHidden());
    form->chkRevenda->setChecked(true);
    ASSERT_TRUE(salva());
    EXPECT_EQ(cli("DIA_CLI", codigo).toInt(), 23);
    EXPECT_EQ(cli("MES_CLI", codigo).toInt(), 7);
    EXPECT_EQ(cli("CARTAO_C1", codigo).toString(), QStringLiteral("REVENDA"));
}

TEST_F(ClientesTest, EveryMissingFieldIsListedAndTheCityMustBeAnIbgeCity)
{
    abreClientes();
    form->btnIncluirClick();
    form->edtCategoriaF->setCurrentIndex(-1);
    rec(QStringLiteral("DELETE FROM CATCLIENTES")); // no group to choose
    clientes->tblClientesIB->FieldByName(QStringLiteral("CATEGORIA")).setValue(0);
    EXPECT_FALSE(salva({QString::fromUtf8("Grupo de cliente não informado"), QStringLiteral("Nome do cliente deve ser informado"),
                        QStringLiteral("Cidade do cliente deve ser informada")}));
    EXPECT_EQ(form->modo(), 2);
    rec(QStringLiteral("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (1, 'VAREJO')"));
    clientes->tblClientesIB->FieldByName(QStringLiteral("CATEGORIA")).setValue(1);
    form->edtCategoriaF->addItem(QStringLiteral("VAREJO"), QStringLiteral("1"));
    form->edtCategoriaF->setCurrentIndex(0);
    form->edtNomeF->setText(QStringLiteral("JOAO"));
    form->edtCidade->setText(QStringLiteral("LUGAR NENHUM"));
    form->edtUF->setText(QStringLiteral("RS"));
    EXPECT_FALSE(salva({QString::fromUtf8("Cidade do cliente não localizada na tabela do IBGE")}));
    // Typed with accents and in small letters, the city is still the list's.
    form->edtCidade->setText(QString::fromUtf8("São José dos Pinhais"));
    form->edtUF->setText(QStringLiteral("PR"));
    EXPECT_TRUE(salva());
    EXPECT_EQ(rec(QStringLiteral("SELECT COD_IBGE FROM CLIENTES")).toInt(), 4125506);
}

// A town picked from the shop's list brings its postal code only where none was typed.
TEST_F(ClientesTest, ATownPickedFromTheListKeepsATypedPostalCode)
{
    sql(QStringLiteral("INSERT INTO CIDADES (CIDADE, UF, CEP) VALUES ('PORTO ALEGRE', 'RS', '90.010-000')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abreClientes();
    for (const auto& [digitado, fica] : {std::pair{QStringLiteral("91.500-000"), QStringLiteral("91.500-000")},
                                         std::pair{QStringLiteral("00.000-000"), QStringLiteral("90.010-000")},
                                         std::pair{QString(), QStringLiteral("90.010-000")}}) {
        SCOPED_TRACE(digitado.toStdString());
        novo(QStringLiteral("F"), QStringLiteral("ANA"), QStringLiteral("PORTO ALEGRE"));
        form->edtCepF->setText(digitado);
        dialogs.click(QStringLiteral("btnOk"));
        form->btnBuscaCidadeClick();
        EXPECT_EQ(form->edtCidade->text(), QStringLiteral("PORTO ALEGRE"));
        EXPECT_EQ(form->edtCepF->text(), fica);
        dialogs.expect(QStringLiteral("cancelando a inclusão")).click(QStringLiteral("Confirma"));
        form->btnCancelarClick();
    }
}

TEST_F(ClientesTest, AForeignCustomerTakesTheExteriorAddressAndSkipsTheIbgeCheck)
{
    QTemporaryDir pasta;
    const QString anterior = vk::os::programFolder();
    vk::os::setProgramFolder(pasta.path() + QLatin1Char('/'));
    QFile paises(pasta.filePath(QStringLiteral("tabela_de_paises.txt")));
    ASSERT_TRUE(paises.open(QIODevice::WriteOnly));
    paises.write("1058\tBrasil\r\n5860\tParaguai\r\n");
    paises.close();
    QFile::copy(anterior + QStringLiteral("Tabela_Cidades_IBGE.txt"), pasta.filePath(QStringLiteral("Tabela_Cidades_IBGE.txt")));

    abreClientes();
    novo(QStringLiteral("F"), QStringLiteral("JUAN"), QStringLiteral("ASUNCION"));
    dialogs.inspect([](QDialog& d) {
               auto& busca = static_cast<TfrmBuscaCidades&>(d);
               for (int r = 0; r < busca.gridPais->dataSetModel().rowCount(); ++r)
                   if (busca.gridPais->dataSetModel().value(r, QStringLiteral("nome_pais")).toString() == QLatin1String("PARAGUAI"))
                       busca.gridPais->setCurrentRecordRow(r);
           })
        .click(QStringLiteral("btnOk"));
    form->btnbuscaPaisClick();
    vk::os::setProgramFolder(anterior);
    EXPECT_EQ(form->edtCidade->text(), QStringLiteral("EXTERIOR"));
    EXPECT_EQ(form->edtUF->text(), QStringLiteral("EX"));
    EXPECT_EQ(form->edtCepF->text(), QStringLiteral("99.999-999"));
    ASSERT_TRUE(salva());
    EXPECT_EQ(rec(QStringLiteral("SELECT COD_PAIS || '|' || NOME_PAIS || '|' || BANCO1 || '|' || CIDADE FROM CLIENTES")).toString(),
              QStringLiteral("5860|PARAGUAI|5860|EXTERIOR"));
}

TEST_F(ClientesTest, DuplicateDocumentsAreWarnedAPersonsIsResetAFarmersKept)
{
    cliente(50, QStringLiteral("JOSE"), QStringLiteral("F"), QStringLiteral("111.444.777-35"));
    cliente(51, QStringLiteral("EMPRESA"), QStringLiteral("J"), QString(), QStringLiteral("11.222.333/0001-81"));
    cliente(52, QStringLiteral("NINGUEM"), QStringLiteral("F"), QStringLiteral("000.000.000-00"));
    abreClientes();

    novo(QStringLiteral("F"), QStringLiteral("OUTRO"));
    form->edtCPF->setText(QStringLiteral("111.444.777-00"));
    dialogs.expect(QString::fromUtf8("CPF Inválido")).click(QStringLiteral("OK"));
    EXPECT_FALSE(form->edtCPFExit());

    form->edtCPF->setText(QStringLiteral("111.444.777-35"));
    dialogs.expect(QStringLiteral("Este CPF esta cadastrado para o cliente")).expect(QStringLiteral("JOSE")).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->edtCPFExit());
    EXPECT_EQ(form->edtCPF->text(), QStringLiteral("000.000.000-00"));
    // The all-zero text is no document: no customer is named for it.
    EXPECT_TRUE(form->edtCPFExit());

    form->edtTipoCli->setValor(QStringLiteral("A"));
    form->edtTipoCliClick();
    form->edtCPF->setText(QStringLiteral("11144477735"));
    dialogs.expect(QStringLiteral("Este CPF esta cadastrado para o cliente")).expect(QStringLiteral("JOSE")).click(QStringLiteral("Fechar"));
    EXPECT_TRUE(form->edtCPFExit());
    EXPECT_EQ(form->edtCPF->text(), QStringLiteral("111.444.777-35"));

    form->edtTipoCli->setValor(QStringLiteral("J"));
    form->edtTipoCliClick();
    form->edtCNPJ->setText(QStringLiteral("11222333000181"));
    dialogs.expect(QStringLiteral("Este CNPJ esta cadastrado para o cliente")).expect(QStringLiteral("EMPRESA")).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->edtCPFExit());
    EXPECT_EQ(form->edtCNPJ->text(), QStringLiteral("00.000.000/0000-00"));

    // A loyalty card another customer has is refused where typed.
    rec(QStringLiteral("UPDATE CLIENTES SET NRO_CARTAO = '777' WHERE CODIGO = 51"));
    form->edtcartao->setText(QStringLiteral("777"));
    dialogs.expect(QString::fromUtf8("Este cartão já esta cadastrado com o código 51")).click(QStringLiteral("Fechar"));
    EXPECT_TRUE(form->Testacartao());
    form->edtcartao->setText(QStringLiteral("778"));
    EXPECT_FALSE(form->Testacartao());

    // The name is only warned of; a quote in it is a value, never SQL.
    form->edtNomeF->setText(QStringLiteral("JOSE"));
    dialogs.expect(QString::fromUtf8("Este nome já esta cadastrado com o código 50")).click(QStringLiteral("Fechar"));
    form->edtNomeFExit();
    form->edtNomeF->setText(QStringLiteral("X' OR '1'='1"));
    form->edtNomeFExit();
}

TEST_F(ClientesTest, WithDuplicatesAllowedOnlyTheCheckDigitsAreTested)
{
    ajuste(QStringLiteral("chkCli_permite_cnpj"), QStringLiteral("SIM"));
    cliente(50, QStringLiteral("JOSE"), QStringLiteral("F"), QStringLiteral("111.444.777-35"));
    abreClientes();
    novo(QStringLiteral("F"), QStringLiteral("OUTRO"));
    form->edtCPF->setText(QStringLiteral("111.444.777-35"));
    EXPECT_TRUE(form->edtCPFExit());
    form->edtCPF->setText(QStringLiteral("111.444.777-36"));
    dialogs.expect(QString::fromUtf8("CPF Inválido")).click(QStringLiteral("OK"));
    EXPECT_FALSE(form->edtCPFExit());
}

TEST_F(ClientesTest, TheCreditFieldsAskTheSupervisorPasswordAndARefusalRestoresTheValue)
{
    ajuste(QStringLiteral("chkSenhaPadrao"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtSenhaPadrao"), vk::os::encryptSecret(QStringLiteral("1234")));
    cliente(50, QStringLiteral("JOSE"));
    abreClientes();
    vaiPara(50);
    form->btnEditarClick();
    form->campoCreditoEnter(form->edtLimiteF);
    form->edtLimiteF->setText(QStringLiteral("5.000,00"));
    dialogs.expect(QString::fromUtf8("Senha de liberação")).click(QStringLiteral("Cancela"));
    EXPECT_FALSE(form->campoCreditoExit(form->edtLimiteF));
    EXPECT_EQ(form->edtLimiteF->text(), QStringLiteral("0,00"));

    form->campoCreditoEnter(form->edtCreditoF);
    form->edtCreditoF->setCurrentIndex(form->edtCreditoF->findData(QStringLiteral("3")));
    dialogs.expect(QString::fromUtf8("Senha de liberação")).fill(QStringLiteral("edtSenha1"), QStringLiteral("1234")).click(QStringLiteral("Confirma"));
    EXPECT_TRUE(form->campoCreditoExit(form->edtCreditoF));

    // The special password is shown masked, stored, and never written into the audit log.
    EXPECT_EQ(form->edtSenha->echoMode(), QLineEdit::Password);
    form->campoCreditoEnter(form->edtSenha);
    form->edtSenha->setText(QStringLiteral("SEGREDO9"));
    dialogs.expect(QString::fromUtf8("Senha de liberação")).fill(QStringLiteral("edtSenha1"), QStringLiteral("1234")).click(QStringLiteral("Confirma"));
    EXPECT_TRUE(form->campoCreditoExit(form->edtSenha));
    aplicativo->LogAtivo = true;
    receber->LogAtivo = true;
    ASSERT_TRUE(salva());
    EXPECT_EQ(cli("CREDITO", 50).toString(), QStringLiteral("3"));
    EXPECT_EQ(cli("EMPRESA", 50).toString(), QStringLiteral("SEGREDO9"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOG_GERAL WHERE MEMO_TEXT CONTAINING 'SEGREDO9' OR LOG CONTAINING 'SEGREDO9'")).toInt(), 0);
}

TEST_F(ClientesTest, EveryLinkKeepingACustomerIsListedInOneDialog)
{
    cliente(50, QStringLiteral("JOSE"));
    cliente(51, QStringLiteral("SEM VINCULOS"));
    sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (COD_CLI) VALUES (50)"));
    sql(QStringLiteral("INSERT INTO PACOTEVENDA (COD_CLI) VALUES (50)"));
    sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_CLI) VALUES (50)"));
    sql(QStringLiteral("INSERT INTO NOTA_FISCAL (COD_CLI) VALUES (50)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI) VALUES (50)"));
    rec(QStringLiteral("INSERT INTO CONTASRECEBIDAS (COD_CLI) VALUES (50)"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    abreClientes();
    vaiPara(50);
    dialogs.expect(QStringLiteral("Eliminar o cliente ?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QString::fromUtf8("esta vinculado a cupom fiscal"))
        .expect(QString::fromUtf8("esta vinculado a pacote de venda"))
        .expect(QString::fromUtf8("esta vinculado a ordem de serviço"))
        .expect(QString::fromUtf8("esta vinculado a nota fiscal"))
        .expect(QString::fromUtf8("esta vinculado ao contas a receber"))
        .expect(QString::fromUtf8("esta vinculado a contas a recebidas"))
        .click(QStringLiteral("Fechar"));
    form->btnEliminarClick();
    EXPECT_EQ(cli("COUNT(*)", 50).toInt(), 1);

    // A customer nothing names goes, and its copy with it.
    vaiPara(51);
    dialogs.expect(QStringLiteral("Eliminar o cliente ?")).click(QStringLiteral("Confirma"));
    form->btnEliminarClick();
    EXPECT_EQ(cli("COUNT(*)", 51).toInt(), 0);
    EXPECT_EQ(copia(51), QString());
    EXPECT_EQ(copia(50), QStringLiteral("50|JOSE|"));
}

TEST_F(ClientesTest, ASaveAnotherWorkstationBlocksLeavesNoRefreshedCopy)
{
    cliente(50, QStringLiteral("JOSE"));
    abreClientes();
    vaiPara(50);
    form->btnEditarClick();
    form->edtNomeF->setText(QStringLiteral("JOSE RENOMEADO"));
    // Another workstation holds the customer's row.
    auto outra = connect(receberPath);
    vk::db::Query trava(*outra);
    trava.setSql(QStringLiteral("UPDATE CLIENTES SET FONE1 = '1' WHERE CODIGO = 50"));
    trava.ExecSQL();
    dialogs.expect(QString::fromUtf8("Transação não efetuada")).click(QStringLiteral("OK"));
    EXPECT_FALSE(form->btnSalvarClick());
    EXPECT_EQ(form->modo(), 2);
    EXPECT_EQ(copia(50), QStringLiteral("50|JOSE|"));
    outra->transaction().rollback();
    // Once let go, the same edit saves both.
    ASSERT_TRUE(salva());
    EXPECT_EQ(cli("NOME", 50).toString(), QStringLiteral("JOSE RENOMEADO"));
    EXPECT_EQ(copia(50), QStringLiteral("50|JOSE RENOMEADO|"));
}

TEST_F(ClientesTest, AnotherScreenOpensTheRegisterOnACustomer)
{
    cliente(50, QStringLiteral("ANA"));
    cliente(51, QStringLiteral("BRUNO"));
    configGeral->Busca_Acesso_direto(QStringLiteral("acs_clientes"), QStringLiteral("51"), QStringLiteral("Salvar"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abreClientes();
    EXPECT_EQ(form->chaveAtual(), 51);
    EXPECT_EQ(configGeral->Busca_Acesso_direto(QStringLiteral("acs_clientes"), QStringLiteral("0"), QStringLiteral("Buscar")), 0);
}

TEST_F(ClientesTest, TheCreditLetterAndTheDocumentFolderOfTheChosenCustomer)
{
    cliente(50, QStringLiteral("ANA"));
    sql(QStringLiteral("INSERT INTO CONFIG_GERAL (CAMPO_REF, MEMO_CONTRATO) VALUES ('MEMOCREDITO', 'Eu, ^NOM_CLI^, de ^CID_CLI^/^UF_CLI^ ^X^')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    QTemporaryDir pasta;
    const QString anterior = vk::os::programFolder();
    vk::os::setProgramFolder(pasta.path() + QLatin1Char('/'));
    abreClientes();
    vaiPara(50);
    EXPECT_EQ(form->textoCartaCredito(), QStringLiteral("Eu, ANA, de CANOAS/RS ^X^"));
    // The letter's preview and the paid-accounts history belong to later subsystems: disabled.
    EXPECT_FALSE(form->btnPrintAutCredito->isEnabled());
    EXPECT_FALSE(form->btnConsultaContasPagas->isEnabled());
    const QString docs = form->pastaDocumentos();
    vk::os::setProgramFolder(anterior);
    EXPECT_TRUE(docs.endsWith(QStringLiteral("Documento_auxiliar/cliente_50"))) << docs.toStdString();
    EXPECT_TRUE(QDir(docs).exists());
}

TEST_F(ClientesTest, TheVehiclesModeIsAListWithOnlyVoltarAndTheVehiclesButton)
{
    cliente(50, QStringLiteral("ANA"));
    abreClientes(QStringLiteral("Veiculos_de_clientes"));
    EXPECT_FALSE(form->btnVoltar->isHidden());
    EXPECT_FALSE(form->btnEditVeiculos->isHidden());
    for (QToolButton* b : {form->btnIncluir, form->btnEditar, form->btnEliminar, form->btnSalvar, form->btnCancelar,
                           form->btnConsultaSaldo})
        EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
    form->btnIncluirClick();
    EXPECT_EQ(form->modo(), 1);
    // Double-click (Editar) opens the vehicles of the customer.
    dialogs.inspect([](QDialog& d) {
               EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("Cliente"))->text(), QStringLiteral("ANA"));
           })
        .click(QStringLiteral("btnVoltar"));
    form->btnEditarClick();
}

TEST_F(ClientesTest, TheThreePagesRenderOffscreen)
{
    cliente(50, QStringLiteral("ANA"));
    abreClientes();
    QCoreApplication::processEvents();
    form->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/clientes_lista.png"));
    novo(QStringLiteral("F"), QStringLiteral("MARIA"));
    for (int i = 0; i < 3; ++i) {
        form->tabCadastro->setCurrentIndex(i);
        QCoreApplication::processEvents();
        form->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/clientes_pagina_%1.png").arg(i));
    }
    dialogs.expect(QString::fromUtf8("deseja finalizar?")).click(QStringLiteral("Confirma"));
    form->btnCancelarClick();
}

TEST(ClientesRegras, ThePlaceholdersOfTheCreditLetter)
{
    const QVariantMap v{{QStringLiteral("NOM_CLI"), QStringLiteral("ANA")}, {QStringLiteral("CID_CLI"), QStringLiteral("CANOAS")}};
    const struct {
        const char* modelo;
        const char* carta;
    } casos[] = {
        {"Eu, ^NOM_CLI^, autorizo.", "Eu, ANA, autorizo."},
        {"sem marcas", "sem marcas"},
        {"^nom_cli^ de ^CID_CLI^", "ANA de CANOAS"},
        {"^DESCONHECIDO^ e ^NOM_CLI^", "^DESCONHECIDO^ e ANA"},
        {"Fim ^NOM_CLI", "Fim ^NOM_CLI"},
        {"^NOM_CLI^^CID_CLI^", "ANACANOAS"},
        {"a ^ b ^NOM_CLI^", "a ^ b ANA"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(vk::clientes::Trocar_paramentros_mensagem(QString::fromUtf8(c.modelo), v), QString::fromUtf8(c.carta)) << c.modelo;

    const QVariantMap j = vk::clientes::valoresDaCarta({{QStringLiteral("TIPOCLI"), QStringLiteral("J")},
                                                        {QStringLiteral("CNPJ"), QStringLiteral("11.222.333/0001-81")},
                                                        {QStringLiteral("CPF"), QStringLiteral("111.444.777-35")}},
                                                       QStringLiteral("CANOAS - RS"), QDate(2024, 3, 5));
    EXPECT_EQ(j.value(QStringLiteral("CPF_CNPJ_CLI")).toString(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(j.value(QStringLiteral("DATA")).toString(), QStringLiteral("CANOAS - RS, 5 de Março de 2024."));
    EXPECT_TRUE(vk::clientes::documentoVazio(QStringLiteral("000.000.000-00")));
    EXPECT_TRUE(vk::clientes::documentoVazio(QString()));
    EXPECT_FALSE(vk::clientes::documentoVazio(QStringLiteral("111.444.777-35")));
}

} // namespace
