// The hand-entered EFD registers on a real fiscal database: the save checks in their order with
// their messages, the amounts computed on entry and at the save, the participant row written
// only with a save that passes, a refused commit that keeps nothing, and the 0150 participants
// of the period's documents.
#include <tests/support/BusinessFixture.h>
#include <tests/support/FalhaCommit.h>

#include <fiscal/nfe/ChaveAcesso.h>
#include <platform/db/MemTable.h>
#include <platform/db/Table.h>
#include <taxfiles/registers/rules/LancamentosEfd.h>
#include <taxfiles/registers/rules/Participantes0150.h>
#include <taxfiles/sped/rules/RegistrosSped.h>
#include <taxfiles/sped/rules/dtmSped.h>

using namespace vk::test;
using vk::efd::Lancamento;

namespace {

const QString kMsgRegimeReal =
    QString::fromUtf8("Confira as informações de CST ou Aliquota de PIS/Cofins, estão invalidas para o regime Lucro Real");
const QString kMsgCfop = QString::fromUtf8("CFOP Invalido para operaçao de credito!");

class Lancamentos : public BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        nfe->dtmConectBanco(true);
        sped = std::make_unique<TdtmSped>(*nfe);
        sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME, TIPO, CNPJ, CPF_FOR, IE, ENDERECO, BAIRRO, NOM_CIDADE, UF_CIDADE, CEP) "
                           "VALUES (7, 'TRANSPORTES SUL', 'J', '11.222.333/0001-81', '', '123', 'RUA A', 'CENTRO', 'ITU', 'SP', '13300-000')"));
        sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME, TIPO, CNPJ, CPF_FOR, IE, ENDERECO, BAIRRO, NOM_CIDADE, UF_CIDADE, CEP) "
                           "VALUES (8, 'JOAO CARRETO', 'F', '', '123.456.789-09', '', 'RUA B', 'VILA', 'SOROCABA', 'SP', '18000-000')"));
        participantes = TdtmSped::Monta_sql_Participante({"codigo", "nome", "endereco", "bairro", "nom_cidade", "uf_cidade", "cep", "cnpj",
                                                          "cpf_for", "tipo", "ie"},
                                                         QStringLiteral("fornecedores"), aplicativo->mainDb);
    }
    void TearDown() override
    {
        participantes.reset();
        sped.reset();
        BusinessFixture::TearDown();
    }
    vk::db::Table& tabela(Lancamento l)
    {
        switch (l) {
        case Lancamento::Fretes: return sped->tblD100;
        case Lancamento::Luz: return sped->tblC500;
        case Lancamento::Comunicacao: return sped->tblD500;
        case Lancamento::Imobilizados: break;
        }
        return sped->tblF120;
    }
    // A new row that passes every check under regime "1" (a road freight, model 08, needs no key).
    vk::db::Table& nova(Lancamento l, const QString& regime = QStringLiteral("1"))
    {
        vk::db::Table& t = tabela(l);
        if (!t.Active()) t.Open();
        t.Append();
        vk::efd::preencheNovo(l, t, regime, QDate(2026, 3, 10), 1);
        if (l == Lancamento::Imobilizados) {
            t.FieldByName("VLR_OPER_DEP").setValue(vk::Decimal(1000));
            t.FieldByName("PARC_OPER_NAO_BC").setValue(vk::Decimal(200));
        } else {
            t.FieldByName("COD_PART").setValue(7);
            t.FieldByName("NRO_DOC").setValue(123);
            t.FieldByName("VL_DOC").setValue(vk::Decimal(100));
            t.FieldByName("CFOP").setValue(QStringLiteral("1352"));
            if (l == Lancamento::Fretes) {
                t.FieldByName("COD_MOD").setValue(vk::efd::textoDaLista("COD_MOD", vk::efd::itensLista(l, "COD_MOD").first()));
                t.FieldByName("COD_MUN_O").setValue(3523909);
                t.FieldByName("COD_MUN_D").setValue(3552205);
                vk::efd::entraValorServico(t);
            }
            if (l == Lancamento::Comunicacao) vk::efd::entraValorServico(t);
            if (l == Lancamento::Luz) vk::efd::entraValorFornecido(t);
        }
        vk::efd::entraBasePisCofins(l, t);
        return t;
    }
    vk::Gravacao grava(Lancamento l, vk::db::Table& t, const QString& regime = QStringLiteral("1"))
    {
        return vk::efd::gravaLancamento(contexto(), l, t, *sped, participantes.get(), regime, &vk::nfe::Verifica_Chave_NFE);
    }
    QStringList extras() { return linhasEm(*nfe, QStringLiteral("SELECT CNPJ_PART, NOME FROM EFDPC_PART_EXTRA ORDER BY 1")); }
    // A valid CT-e key of supplier 7, March 2026, number 123.
    static QString chaveValida(const QString& numero = QStringLiteral("000000123"))
    {
        const QString base = QStringLiteral("35") + QStringLiteral("2603") + QStringLiteral("11222333000181") + QStringLiteral("57") +
                             QStringLiteral("001") + numero + QStringLiteral("1") + QStringLiteral("12345678");
        return base + vk::nfe::Modulo11NFE(base);
    }

    std::unique_ptr<TdtmSped> sped;
    std::unique_ptr<vk::db::Query> participantes;
};

TEST_F(Lancamentos, TheRegimeCheckAndTheAmountsFollowTheCst)
{
    struct Caso {
        const char* nome;
        const char* cst;
        const char* pis;
        const char* cofins;
        const char* base;
        QString mensagem; // empty: saved
        const char* vlPis;
        const char* vlCofins;
    };
    const Caso casos[] = {
        {"cst 50 at the regime's rates", "50 = D.C. Excl Rec Trib Mercado Interno", "1.6500", "7.6000", "100.00", {}, "1.65", "7.60"},
        {"cst 50 without base", "50 = D.C. Excl Rec Trib Mercado Interno", "1.6500", "7.6000", "0", kMsgRegimeReal, "", ""},
        {"cst 50 at other rates", "50 = D.C. Excl Rec Trib Mercado Interno", "0.6500", "3.0000", "100.00", kMsgRegimeReal, "", ""},
        {"cst 98 with any rates", "98 = Outras Entradas", "2.0000", "3.3333", "100.00", {}, "2.00", "3.33"},
        {"cst 70 with rates", "70 = Aquis sem Direito a Credito", "1.6500", "7.6000", "100.00", kMsgRegimeReal, "", ""},
        {"cst 70 without rates", "70 = Aquis sem Direito a Credito", "0", "0", "100.00", {}, "0.00", "0.00"},
        {"a tie rounds to even", "99 = ( outras operacoes )", "0.0250", "0.0350", "100.00", {}, "0.02", "0.04"},
    };
    int numero = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        vk::db::Table& t = nova(Lancamento::Fretes);
        t.FieldByName("NRO_DOC").setValue(++numero);
        t.FieldByName("CST_PC").setValue(QString::fromUtf8(c.cst));
        t.FieldByName("ALIQ_PIS").setValue(vk::Decimal::parse(c.pis));
        t.FieldByName("ALIQ_COFINS").setValue(vk::Decimal::parse(c.cofins));
        t.FieldByName("VL_BC_PC").setValue(vk::Decimal::parse(c.base));
        const vk::Gravacao g = grava(Lancamento::Fretes, t);
        EXPECT_EQ(g.motivo(), c.mensagem);
        if (g) {
            // The stored row (the table's cursor may stand on another row after the commit).
            const QStringList l = linhasEm(*nfe, QStringLiteral("SELECT VL_PIS, VL_COFINS FROM EFDPC_D100 WHERE NRO_DOC = %1").arg(numero));
            ASSERT_EQ(l.size(), 1);
            EXPECT_EQ(vk::Decimal::parse(l[0].section('|', 0, 0)), vk::Decimal::parse(QLatin1String(c.vlPis)));
            EXPECT_EQ(vk::Decimal::parse(l[0].section('|', 1, 1)), vk::Decimal::parse(QLatin1String(c.vlCofins)));
        } else {
            t.Cancel();
        }
    }
    EXPECT_EQ(linhasEm(*nfe, QStringLiteral("SELECT COUNT(*), MIN(CNPJ_PART) FROM EFDPC_D100")), QStringList{"4|11222333000181"});
}

TEST_F(Lancamentos, EachRegisterRefusesItsBadRowsInOrderAndWritesNoParticipant)
{
    using Muda = std::function<void(vk::db::Table&)>;
    struct Caso {
        Lancamento l;
        const char* nome;
        Muda muda;
        QString mensagem;
    };
    const auto poe = [](const char* campo, QVariant v) { return Muda([=](vk::db::Table& t) { t.FieldByName(campo).setValue(v); }); };
    const QString cte = QStringLiteral("57 - Conhecimento de transporte eletrônico - CT-e");
    const Caso casos[] = {
        {Lancamento::Fretes, "no supplier", poe("COD_PART", 0), QString::fromUtf8("Fornecedor deve ser informado!")},
        {Lancamento::Fretes, "no number", poe("NRO_DOC", 0), QString::fromUtf8("Número Documento Fiscal deve ser informado!")},
        {Lancamento::Fretes, "CT-e without key", poe("COD_MOD", vk::efd::textoDaLista("COD_MOD", cte)), QStringLiteral("Chave CTE deve ser informado!")},
        {Lancamento::Fretes, "acquired before the document", poe("DT_A_P", QDate(2026, 3, 9)),
         QString::fromUtf8("Data de Aquisição menor que data do documento!")},
        {Lancamento::Fretes, "no total", [](vk::db::Table& t) { t.FieldByName("VL_DOC").setValue(vk::Decimal(0)); },
         QStringLiteral("Valor Total deve ser informado!")},
        {Lancamento::Fretes, "negative ICMS rate", poe("ALIQ_ICMS", vk::Decimal(-1)), QStringLiteral("Aliquota de ICMS invalida!")},
        {Lancamento::Fretes, "sale CFOP", poe("CFOP", QStringLiteral("5102")), kMsgCfop},
        {Lancamento::Fretes, "empty CFOP", poe("CFOP", QString()), kMsgCfop},
        {Lancamento::Fretes, "no origin", poe("COD_MUN_O", 0), QString::fromUtf8("Cidade origem não informada!")},
        {Lancamento::Fretes, "no destination", poe("COD_MUN_D", 0), QString::fromUtf8("Cidade destino não informada!")},
        {Lancamento::Fretes, "key with a wrong digit",
         [&](vk::db::Table& t) {
             t.FieldByName("COD_MOD").setValue(vk::efd::textoDaLista("COD_MOD", cte));
             QString k = chaveValida();
             k[43] = QChar(u'0' + (k[43].digitValue() + 1) % 10);
             t.FieldByName("CHV_CTE").setValue(k);
         },
         QString::fromUtf8("Dígito verificador da NFE não confere.")},
        {Lancamento::Luz, "no quantity supplied", poe("VL_FORN", vk::Decimal(0)),
         QStringLiteral("Valor Fornecido/Consumido deve ser informado!")},
        {Lancamento::Luz, "entered before the document", poe("DT_E_S", QDate(2026, 3, 1)),
         QString::fromUtf8("Data de Aquisição menor que data do documento!")},
        {Lancamento::Comunicacao, "no issuer", poe("IND_EMIT", QString()), QStringLiteral("Indicador de emitente deve ser informado!")},
        {Lancamento::Imobilizados, "no month", poe("MES_REF", 0), QString::fromUtf8("Mês deve ser informado!")},
        {Lancamento::Imobilizados, "month 13", poe("MES_REF", 13), QString::fromUtf8("Mês inválido: informe de 1 a 12!")},
        {Lancamento::Imobilizados, "year of two digits", poe("ANO_REF", 26),
         QString::fromUtf8("Ano inválido: informe o ano com quatro dígitos!")},
        {Lancamento::Imobilizados, "no depreciation", poe("VLR_OPER_DEP", vk::Decimal(0)),
         QString::fromUtf8("Valor da depreciação deve ser informado!")},
        {Lancamento::Imobilizados, "negative excluded part", poe("PARC_OPER_NAO_BC", vk::Decimal(-1)),
         QString::fromUtf8("valor excluso da depreciação invalido!")},
        {Lancamento::Imobilizados, "excluded part equal to the value",
         [](vk::db::Table& t) {
             t.FieldByName("PARC_OPER_NAO_BC").setValue(vk::Decimal(1000));
             vk::efd::entraBasePisCofins(Lancamento::Imobilizados, t);
         },
         kMsgRegimeReal},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        vk::db::Table& t = nova(c.l);
        c.muda(t);
        const vk::Gravacao g = grava(c.l, t);
        EXPECT_FALSE(g);
        EXPECT_EQ(g.motivo(), c.mensagem);
        t.Cancel();
    }
    EXPECT_TRUE(extras().isEmpty()); // a refused save writes no participant row
    for (const char* tabela : {"EFDPC_D100", "EFDPC_C500", "EFDPC_D500", "EFDPC_F120"})
        EXPECT_EQ(linhasEm(*nfe, QStringLiteral("SELECT COUNT(*) FROM ") + tabela), QStringList{"0"}) << tabela;
}

TEST_F(Lancamentos, EntryComputationsAndTheWholeSaveOfEachRegister)
{
    // Freight: 500.00 less 20.00, base 480.00 at 12 %; a CT-e with a valid key, acquired the same day.
    vk::db::Table& frete = nova(Lancamento::Fretes);
    frete.FieldByName("VL_DOC").setValue(vk::Decimal(500));
    frete.FieldByName("VL_DESC").setValue(vk::Decimal(20));
    vk::efd::entraValorServico(frete);
    frete.FieldByName("VL_BC_ICMS").setValue(vk::Decimal(480));
    frete.FieldByName("ALIQ_ICMS").setValue(vk::Decimal(12));
    vk::efd::entraValorIcms(frete);
    vk::efd::entraNaoTributado(frete);
    vk::efd::entraBasePisCofins(Lancamento::Fretes, frete);
    EXPECT_EQ(frete.FieldByName("VL_SERV").AsDecimal().toString(), QStringLiteral("480.00"));
    EXPECT_EQ(frete.FieldByName("VL_ICMS").AsDecimal().toString(), QStringLiteral("57.60"));
    EXPECT_EQ(frete.FieldByName("VL_NT_ICMS").AsDecimal(), vk::Decimal(0));
    frete.FieldByName("COD_MOD").setValue(QStringLiteral("57 - Conhecimento de transporte eletrônico - CT-e"));
    // A key whose number is another's: the disagreements one per line.
    frete.FieldByName("CHV_CTE").setValue(chaveValida(QStringLiteral("000000999")));
    {
        const vk::Gravacao g = grava(Lancamento::Fretes, frete);
        EXPECT_FALSE(g);
        EXPECT_EQ(g.motivo(), vk::nfe::Verifica_Chave_NFE(chaveValida(QStringLiteral("000000999")), QStringLiteral("123"),
                                                          QStringLiteral("10/03/2026"), QStringLiteral("11222333000181"),
                                                          QStringLiteral("\r\n")).trimmed());
    }
    frete.FieldByName("CHV_CTE").setValue(chaveValida());
    ASSERT_TRUE(grava(Lancamento::Fretes, frete)) ;
    // Gas empties the connection type and voltage group; a CPF-holder's digits are stored.
    vk::db::Table& gas = nova(Lancamento::Luz);
    gas.FieldByName("COD_MOD").setValue(vk::efd::textoDaLista("COD_MOD", vk::efd::itensLista(Lancamento::Luz, "COD_MOD")[1]));
    gas.FieldByName("COD_PART").setValue(8);
    ASSERT_TRUE(grava(Lancamento::Luz, gas));
    // F120: 1,000.00 less 200.00.
    vk::db::Table& bem = nova(Lancamento::Imobilizados);
    ASSERT_TRUE(grava(Lancamento::Imobilizados, bem));
    EXPECT_EQ(linhasEm(*nfe, QStringLiteral("SELECT VL_SERV, VL_BC_PC, VL_PIS, VL_COFINS, CHV_CTE, CNPJ_PART, TIPO_DOC FROM EFDPC_D100")),
              QStringList{QStringLiteral("480|480|7.92|36.48|") + chaveValida() + QStringLiteral("|11222333000181|FRETE")});
    EXPECT_EQ(linhasEm(*nfe, QStringLiteral("SELECT COALESCE(TP_LIGACAO, '-'), COALESCE(COD_GRUPO_TENSAO, '-'), CNPJ_PART FROM EFDPC_C500")),
              QStringList{"|" "|12345678909"});
    EXPECT_EQ(linhasEm(*nfe, QStringLiteral("SELECT VLR_BC_PC, VL_PIS, VL_COFINS FROM EFDPC_F120")), QStringList{"800|13.2|60.8"});
    EXPECT_EQ(extras(), (QStringList{"11222333000181|TRANSPORTES SUL", "12345678909|JOAO CARRETO"}));
    // The next freight number follows the highest of the whole table, other kinds included.
    sped->INSERTFILE(QStringLiteral("EFDPC_D100"), {"COD_DOC", "40", "TIPO_DOC", "OUTRO"});
    EXPECT_EQ(sped->BuscaUltimo(QStringLiteral("EFDPC_D100"), QStringLiteral("COD_DOC")), 41);
}

TEST_F(Lancamentos, WithoutARegimeNoRateIsPresetAndCst50IsRefused)
{
    vk::db::Table& t = nova(Lancamento::Comunicacao, QString());
    EXPECT_TRUE(t.FieldByName("ALIQ_PIS").value().isNull() || t.FieldByName("ALIQ_PIS").AsDecimal() == 0);
    t.FieldByName("ALIQ_PIS").setValue(vk::Decimal::fromUnits(165, 2));
    t.FieldByName("ALIQ_COFINS").setValue(vk::Decimal::fromUnits(760, 2));
    const vk::Gravacao g = grava(Lancamento::Comunicacao, t, QString());
    EXPECT_EQ(g.motivo(), QString::fromUtf8("Confira as informações de CST ou Aliquota de PIS/Cofins, estão invalidas para o regime "));
    t.Cancel();
    vk::db::Table& p = nova(Lancamento::Luz, QStringLiteral("2 - ( L. Pres )"));
    EXPECT_EQ(p.FieldByName("ALIQ_PIS").AsDecimal().toString(), QStringLiteral("0.6500"));
    EXPECT_EQ(p.FieldByName("ALIQ_COFINS").AsDecimal().toString(), QStringLiteral("3.0000"));
    p.Cancel();
}

TEST_F(Lancamentos, ARefusedCommitKeepsNeitherTheRowNorTheParticipant)
{
    preparaFalhaCommit(*nfe);
    recusaCommits(*nfe);
    vk::db::Table& t = nova(Lancamento::Fretes);
    EXPECT_FALSE(grava(Lancamento::Fretes, t));
    aceitaCommits(*nfe);
    EXPECT_EQ(linhasEm(*nfe, QStringLiteral("SELECT COUNT(*) FROM EFDPC_D100")), QStringList{"0"});
    EXPECT_TRUE(extras().isEmpty());
}

TEST_F(Lancamentos, The0150StoreAddsEachParticipantOfThePeriodOnce)
{
    // One supplier in a D100 and a C500 of March, a CPF-holder in a D500, one in April.
    for (auto [l, cod, dia] : {std::tuple{Lancamento::Fretes, 7, 5}, {Lancamento::Luz, 7, 6}, {Lancamento::Comunicacao, 8, 7},
                               {Lancamento::Fretes, 8, 40}}) {
        vk::db::Table& t = nova(l);
        t.FieldByName("COD_PART").setValue(cod);
        const QDate data = QDate(2026, 3, 1).addDays(dia - 1);
        t.FieldByName("DT_DOC").setValue(data);
        t.FieldByName(l == Lancamento::Luz ? "DT_E_S" : "DT_A_P").setValue(data);
        ASSERT_TRUE(grava(l, t));
    }
    sped->INSERTFILE(QStringLiteral("EFDPC_D500"), {"COD_DOC", "90", "CNPJ_PART", "99888777000166", "DT_A_P", "2026-03-20"});
    vk::db::Table& f = nova(Lancamento::Imobilizados);
    ASSERT_TRUE(grava(Lancamento::Imobilizados, f));
    RegistrosSped r;
    r.abreTodos();
    // A participant the gatherers staged already is not added again.
    r.tblB_0150.Append();
    r.tblB_0150.FieldByName("cod_part").setValue(QStringLiteral("12345678909"));
    r.tblB_0150.FieldByName("nome").setValue(QStringLiteral("JA ESTAVA"));
    r.tblB_0150.Post();
    vk::efd::LancamentosDoPeriodo q(*sped);
    vk::efd::Armazena_0150_Participante(*sped, q, r.tblB_0150, QDate(2026, 3, 1), QDate(2026, 3, 31), true,
                                        [](const QString& cidade, const QString& uf, const QString&) {
                                            return cidade == QLatin1String("ITU") && uf == QLatin1String("SP") ? QStringLiteral("3523909")
                                                                                                             : QStringLiteral("0");
                                        });
    QStringList linhas;
    r.tblB_0150.setIndexFieldNames(QStringLiteral("cod_part"));
    for (r.tblB_0150.First(); !r.tblB_0150.Eof(); r.tblB_0150.Next())
        linhas << QStringList{r.tblB_0150.FieldByName("cod_part").AsString(), r.tblB_0150.FieldByName("cpf").AsString(),
                              r.tblB_0150.FieldByName("cnpj").AsString(), r.tblB_0150.FieldByName("nome").AsString(),
                              r.tblB_0150.FieldByName("cod_mun_ibge").AsString(), r.tblB_0150.FieldByName("cod_pais").AsString()}
                      .join(QLatin1Char('|'));
    EXPECT_EQ(linhas, (QStringList{"11222333000181||11222333000181|TRANSPORTES SUL|3523909|1058", "12345678909|||JA ESTAVA||",
                                   "99888777000166||99888777000166||0|1058"}));
    EXPECT_EQ(q.tblF120.RecordCount(), 1);
    EXPECT_EQ(q.tblB_D100.RecordCount(), 1); // April's freight stays out
}

} // namespace
