// Step 3 of the first day: the registers the shop needs to sell, typed in their windows.
#include "PrimeiroDia.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTest>

namespace vk::test {

void PrimeiroDia::mostraAbaPeloTitulo(QWidget& janela, const QString& aba)
{
    for (QTabWidget* t : janela.findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i)
            if (t->tabText(i).remove(QLatin1Char('&')).startsWith(aba)) {
                t->setCurrentIndex(i);
                return;
            }
    FAIL() << "no tab " << aba.toStdString();
}

void PrimeiroDia::mostraAbaDe(QWidget& campo)
{
    // The tab that holds the field comes to the front, as the user clicks it.
    for (QWidget* w = campo.parentWidget(); w; w = w->parentWidget())
        if (auto* abas = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) {
            const int i = abas->indexOf(w);
            if (i >= 0) abas->setCurrentIndex(i);
        }
}

void PrimeiroDia::registra(const QString& itemMenu, const QString& foto_, const std::function<void(QDialog&)>& preenche,
                           const BotoesRegistro& r)
{
    abreJanela(itemMenu, [&](QDialog& j) {
        clica(j, r.incluir);
        preenche(j);
        if (!foto_.isEmpty()) foto(j, foto_);
        if (!r.pergunta.isEmpty()) dialogs.expect(r.pergunta).click(QStringLiteral("Confirma"));
        clica(j, r.salvar);
        clica(j, QStringLiteral("btnVoltar"));
    });
}

void PrimeiroDia::digitaNaAba(QWidget& janela, const QString& nome, const QString& texto, int tecla)
{
    QWidget* c = campo<QWidget>(janela, nome);
    ASSERT_NE(c, nullptr);
    mostraAbaDe(*c);
    digita(c, texto, tecla);
}

void PrimeiroDia::passo3_Cadastros()
{
    const QString app = QStringLiteral("Aplicativo.vkq");
    registra(QStringLiteral("DEPARTAMENTOS1"), QStringLiteral("passo3_departamento"), [](QDialog& j) {
        digita(j, QStringLiteral("edtNome"), QStringLiteral("MERCEARIA"));
    });
    EXPECT_EQ(valorSql(app, QStringLiteral("SELECT COUNT(*) FROM DEPARTAMENTOS WHERE NOM_DEP = 'MERCEARIA'")).toInt(), 1);

    // The NFC-e tax code of a Simples Nacional shop (CSOSN 102) and its PIS/COFINS code.
    BotoesRegistro nfce;
    nfce.incluir = QStringLiteral("btnIncluirNfce");
    registra(QStringLiteral("TRIBUTAOICMS1"), QStringLiteral("passo3_icms"), [](QDialog& j) {
        digita(j, QStringLiteral("edtDescricao"), QStringLiteral("SIMPLES NACIONAL 102"));
        escolhe(j, QStringLiteral("edtCST"), QStringLiteral("0102"));
        digita(j, QStringLiteral("edtIcmsV"), QStringLiteral("0"));
    }, nfce);
    EXPECT_EQ(valorSql(app, QStringLiteral("SELECT COUNT(*) FROM TRIBUTOS_ICM WHERE CST = '0102' AND DESC_TRIB = 'SIMPLES NACIONAL 102'")).toInt(), 1);
    registra(QStringLiteral("TRIBUTAOPISCOFINS1"), QStringLiteral("passo3_pis_cofins"), [](QDialog& j) {
        escolhe(j, QStringLiteral("edtPC_ECF"), QStringLiteral("49"));
        escolhe(j, QStringLiteral("edtCfop"), QStringLiteral("5.102"));
        digita(j, QStringLiteral("edtAliqPis"), QStringLiteral("0"));
        digita(j, QStringLiteral("edtAliqCofins"), QStringLiteral("0"));
    });
    // Beside the profile of the same sale a new installation brings.
    EXPECT_EQ(valorSql(app, QStringLiteral("SELECT COUNT(*) FROM TRIBUTOS_PC WHERE CFOP_ECF = '5.102'")).toInt(), 2);

    // The credit card form is paid through the TEF manager; the card brand of the sales.
    abreJanela(QStringLiteral("CADASTRODEFORMASDEPAGAMENTO1"), [this](QDialog& j) {
        digita(j, QStringLiteral("edtPesquisa"), QStringLiteral("Cartao Credito"), 0);
        clica(j, QStringLiteral("btnEditar"));
        clica(j, QStringLiteral("edtTef_0"));
        foto(j, QStringLiteral("passo3_forma_pagamento"));
        dialogs.expect(QStringLiteral("Confirma")).click(QStringLiteral("Confirma"));
        clica(j, QStringLiteral("btnSalvar"));
        clica(j, QStringLiteral("btnVoltar"));
    });
    EXPECT_EQ(valorSql(app, QStringLiteral("SELECT FOR_TEM_TEF FROM FORMAPAGAMENTO WHERE FOR_NOM = 'Cartao Credito'")).toString(), QStringLiteral("S"));
    registra(QStringLiteral("CADASTRODEBANDEIRASDECARTODECRDITO1"), QStringLiteral("passo3_bandeira"), [](QDialog& j) {
        clica(j, QStringLiteral("rdgBandeira_1"));
        digita(j, QStringLiteral("edtCnpj"), QStringLiteral("01.027.058/0001-91"));
        digita(j, QStringLiteral("edtNome"), QStringLiteral("MASTERCARD CREDITO"));
    });
    EXPECT_EQ(valorSql(app, QStringLiteral("SELECT COUNT(*) FROM MER_BAND_CRT")).toInt(), 1);

    BotoesRegistro semPergunta;
    semPergunta.pergunta.clear();
    // The salesperson, then the desk the owner works at.
    registra(QStringLiteral("CADASTRO2"), QStringLiteral("passo3_vendedor"), [](QDialog& j) {
        digita(j, QStringLiteral("EdtNome"), QStringLiteral("ANA PAULA"));
        digita(j, QStringLiteral("edtCPF"), QStringLiteral("39053344705"));
        digita(j, QStringLiteral("edtCIDADE"), QStringLiteral("PORTO ALEGRE"));
        digita(j, QStringLiteral("edtUF"), QStringLiteral("RS"));
    }, semPergunta);
    EXPECT_EQ(valorSql(app, QStringLiteral("SELECT COUNT(*) FROM VENDEDORES WHERE NOM_VEN = 'ANA PAULA'")).toInt(), 1);
    registra(QStringLiteral("CADASTRODECAIXAS1"), QStringLiteral("passo3_caixa"), [](QDialog& j) {
        digita(j, QStringLiteral("edtNroCai"), QStringLiteral("1"));
        digita(j, QStringLiteral("edtOpeCai"), QStringLiteral("DONO"));
        escolhe(j, QStringLiteral("cmbVendedor"), QStringLiteral("ANA PAULA"));
    });
    EXPECT_EQ(valorSql(app, QStringLiteral("SELECT COUNT(*) FROM MER_CAIXAS WHERE NRO_CAI = 1")).toInt(), 1);

    // The customer who buys on instalments, in a group of her own: a valid CPF, the address and a
    // credit limit.
    registra(QStringLiteral("GRUPOSDECLIENTES1"), QString(), [](QDialog& j) {
        digita(j, QStringLiteral("EdtCategoria"), QStringLiteral("VAREJO"));
    });
    registra(QStringLiteral("CADASTRO1"), QStringLiteral("passo3_cliente"), [](QDialog& j) {
        clica(j, QStringLiteral("edtTipoCli_0"));
        digita(j, QStringLiteral("edtNomeF"), QStringLiteral("MARIA DA SILVA"));
        digita(j, QStringLiteral("edtCPF"), QLatin1String(kCpfCliente));
        digita(j, QStringLiteral("edtENDERECO"), QStringLiteral("RUA DOS ANDRADAS, 500"));
        digita(j, QStringLiteral("edtBAIRRO"), QStringLiteral("CENTRO"));
        digita(j, QStringLiteral("edtCepF"), QStringLiteral("90020-000"));
        digita(j, QStringLiteral("edtCIDADE"), QStringLiteral("PORTO ALEGRE"));
        digita(j, QStringLiteral("edtUF"), QStringLiteral("RS"));
        digita(j, QStringLiteral("edtFONE1"), QStringLiteral("(51) 99999-1234"));
        escolhe(j, QStringLiteral("edtCategoriaF"), QStringLiteral("VAREJO"));
        digitaNaAba(j, QStringLiteral("edtLimiteF"), QStringLiteral("500,00"));
    }, semPergunta);
    const auto cliente = linhasSql(QStringLiteral("RECEBER.VKQ"),
                                   QStringLiteral("SELECT CPF, LIMITE, CIDADE, UF, CREDITO, ATIVO FROM CLIENTES WHERE NOME = 'MARIA DA SILVA'"));
    ASSERT_EQ(cliente.size(), 1);
    EXPECT_EQ(cliente[0][0].toString(), QLatin1String(kCpfCliente));
    EXPECT_EQ(cliente[0][1].toDouble(), 500.0);
    EXPECT_EQ(cliente[0][2].toString(), QStringLiteral("PORTO ALEGRE"));
    EXPECT_EQ(cliente[0][3].toString(), QStringLiteral("RS"));
    EXPECT_EQ(cliente[0][4].toString(), QStringLiteral("1"));
    EXPECT_EQ(cliente[0][5].toString(), QStringLiteral("A"));

    // Three products with their barcode, NCM (two with a leading zero) and taxes; cost and margin
    // give the price. The beef is sold by weight.
    for (const Produto& p : produtos()) {
        BotoesRegistro mercadoria = semPergunta;
        mercadoria.salvar = QStringLiteral("btnSalvaMer");
        registra(QStringLiteral("PRODUTOS1"), QStringLiteral("passo3_produto_") + p.barras, [&](QDialog& j) {
            digitaNaAba(j, QStringLiteral("edtCOD_BAR"), p.barras);
            digitaNaAba(j, QStringLiteral("edtNOM_MER"), p.nome);
            digitaNaAba(j, QStringLiteral("edtAPE_CUP"), p.nome);
            escolhe(j, QStringLiteral("cmbDEP_MER"), QStringLiteral("MERCEARIA"));
            digitaNaAba(j, QStringLiteral("edtQTD_EST"), p.estoque);
            digitaNaAba(j, QStringLiteral("edtUNI_MER"), p.unidade);
            if (p.unidade == QLatin1String("KG")) digitaNaAba(j, QStringLiteral("edtUNI_BAL"), QStringLiteral("P"));
            mostraAbaDe(*campo<QWidget>(j, QStringLiteral("cmbCOD_TRI_NFCE")));
            escolhe(j, QStringLiteral("cmbCOD_TRI_NFCE"), QStringLiteral("CST= 0102"));
            escolhe(j, QStringLiteral("cmbCOD_TRI_PC"), QStringLiteral("49"));
            digitaNaAba(j, QStringLiteral("edtCOD_NCM"), p.ncm);
            // The purchase value the margin is a mark-up on, on a new installation.
            digitaNaAba(j, QStringLiteral("edtValorOriginal"), p.custo);
            digitaNaAba(j, QStringLiteral("edtLUCRO"), p.margem);
            EXPECT_EQ(campo<QLineEdit>(j, QStringLiteral("edtVLR_VEN"))->text(), p.preco) << p.nome.toStdString();
        }, mercadoria);
    }
    for (const Produto& p : produtos()) {
        const auto l = linhasSql(app, QStringLiteral("SELECT NOM_MER, COD_NCM, VLR_CUS, VLR_VEN, QTD_EST, UNI_MER, COD_TRI_NFCE, COD_TRI_PC, DEP_MER "
                                                     "FROM MERCADORIAS WHERE COD_BAR = :b"),
                                 {{QStringLiteral("b"), p.barras}});
        ASSERT_EQ(l.size(), 1) << p.barras.toStdString();
        EXPECT_EQ(l[0][0].toString(), p.nome);
        EXPECT_EQ(QStringLiteral("%1").arg(l[0][1].toLongLong(), 8, 10, QLatin1Char('0')), p.ncm);
        EXPECT_EQ(QString::number(l[0][3].toDouble(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')), p.preco);
        EXPECT_EQ(l[0][4].toDouble(), p.estoque.toDouble()) << p.nome.toStdString();
        EXPECT_EQ(l[0][5].toString(), p.unidade);
        EXPECT_GT(l[0][6].toInt(), 0);
        EXPECT_GT(l[0][7].toInt(), 0);
    }
}

const QList<PrimeiroDia::Produto>& PrimeiroDia::produtos()
{
    static const QList<Produto> p{
        {QStringLiteral("7891000100011"), QStringLiteral("CERVEJA PILSEN 350ML"), QStringLiteral("22030000"), QStringLiteral("UN"),
         QStringLiteral("2,40"), QStringLiteral("50"), QStringLiteral("3,60"), QStringLiteral("240")},
        {QStringLiteral("7891000100028"), QStringLiteral("LEITE EM PO INTEGRAL 400G"), QStringLiteral("04021010"), QStringLiteral("UN"),
         QStringLiteral("14,00"), QStringLiteral("25"), QStringLiteral("17,50"), QStringLiteral("40")},
        {QStringLiteral("2000010000005"), QStringLiteral("CARNE BOVINA PATINHO KG"), QStringLiteral("02011000"), QStringLiteral("KG"),
         QStringLiteral("32,00"), QStringLiteral("40"), QStringLiteral("44,80"), QStringLiteral("25")},
    };
    return p;
}

} // namespace vk::test
