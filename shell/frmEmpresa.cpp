#include "frmEmpresa.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/TabelasIbge.h>
#include <core/Uteis.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/Operacao.h>
#include <data/dtmGerencia.h>
#include <data/dtmNFE.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/ui/ModalDoor.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QPushButton>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVBoxLayout>

namespace {

const char* const kUfs[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                            "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

// The databases keep Windows-1252: a character outside it cannot be stored.
bool cabeNoBanco(const QString& texto)
{
    QStringEncoder para("windows-1252");
    QStringDecoder de("windows-1252");
    const QByteArray bytes = para.encode(texto);
    return de.decode(bytes) == texto; // what the code page lacks comes back as "?" 
}

// The CNPJ without its punctuation (letters kept: the alphanumeric CNPJ has them).
QString cnpjSemPontuacao(const QString& cnpj)
{
    QString s;
    for (QChar c : cnpj)
        if (c.isLetterOrNumber()) s += c.toUpper();
    return s;
}

bool telefoneValido(const QString& fone)
{
    for (QChar c : fone)
        if (!c.isDigit() && !QStringLiteral(" ()-+.").contains(c)) return false;
    const int digitos = SoNumeros(fone).size();
    return digitos >= 10 && digitos <= 11;
}

bool emailValido(const QString& email)
{
    if (email.contains(QLatin1Char(' ')) || email.count(QLatin1Char('@')) != 1) return false;
    const QString local = email.section(QLatin1Char('@'), 0, 0);
    const QString dominio = email.section(QLatin1Char('@'), 1);
    return !local.isEmpty() && dominio.contains(QLatin1Char('.')) && !dominio.startsWith(QLatin1Char('.'))
           && !dominio.endsWith(QLatin1Char('.'));
}

bool ieValida(const QString& ie)
{
    if (ie.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0) return true;
    for (QChar c : ie)
        if (!c.isDigit() && !QStringLiteral(".-/ ").contains(c)) return false;
    return !SoNumeros(ie).isEmpty();
}

// "Ijuí - RS": the town and state as the report headers print them (33 characters).
QString cidadeUf(const DadosEmpresa& d) { return (d.cidade + QStringLiteral(" - ") + d.uf).left(33); }

} // namespace

QString ValidaEmpresa(const DadosEmpresa& d, TabelasIbge* ibge)
{
    const struct {
        const QString& texto;
        const char* campo;
    } campos[] = {{d.nome, "Nome"},     {d.endereco, "Endereço"}, {d.bairro, "Bairro"}, {d.cidade, "Cidade"},
                  {d.fone1, "Telefone"}, {d.fone2, "Telefone 2"}, {d.ie, "Inscrição estadual"},
                  {d.email, "E-mail"},  {d.rodape, "Rodapé dos relatórios"}};
    for (const auto& c : campos)
        if (!cabeNoBanco(c.texto))
            return QStringLiteral("O campo %1 tem caracteres que o banco de dados não guarda (emoji ou símbolos); retire-os.")
                .arg(QString::fromUtf8(c.campo));
    if (d.nome.trimmed().isEmpty()) return QStringLiteral("Informe o nome da empresa.");
    if (d.endereco.trimmed().isEmpty()) return QStringLiteral("Informe o endereço da empresa.");
    if (d.uf.isEmpty() || TfrmFuncoesAplicativo::codigoIbgeUf(d.uf) <= 0) return QStringLiteral("Escolha a UF da empresa.");
    if (d.cidade.trimmed().isEmpty()) return QStringLiteral("Informe a cidade da empresa.");
    if (ibge && ibge->BuscaCidade_IBGE(d.cidade, d.uf, QString()) == QLatin1String("0"))
        return QStringLiteral("A cidade \"%1\" não está na tabela de cidades do IBGE para a UF %2. Confira o nome (por "
                              "extenso, como o IBGE o escreve) e a UF.")
            .arg(d.cidade.trimmed(), d.uf);
    bool cepLimpo = true;
    for (QChar c : d.cep.trimmed())
        if (!c.isDigit() && !QStringLiteral(".- ").contains(c)) cepLimpo = false;
    if (!cepLimpo || SoNumeros(d.cep).size() != 8)
        return QStringLiteral("CEP inválido: informe os 8 dígitos (99999-999).");
    if (!d.fone1.trimmed().isEmpty() && !telefoneValido(d.fone1))
        return QStringLiteral("Telefone inválido: informe o DDD e o número, só com algarismos ((55) 3332-1234).");
    if (!d.fone2.trimmed().isEmpty() && !telefoneValido(d.fone2))
        return QStringLiteral("Telefone 2 inválido: informe o DDD e o número, só com algarismos ((55) 99999-1234).");
    if (!d.cnpj.trimmed().isEmpty()) {
        const QString c = cnpjSemPontuacao(d.cnpj);
        if (c.size() != 14 || !ValidaCpfCnpj(c, QStringLiteral("J"), false))
            return QStringLiteral("CNPJ inválido: confira os 14 caracteres e os dígitos verificadores.");
    }
    if (!d.ie.trimmed().isEmpty() && !ieValida(d.ie.trimmed()))
        return QStringLiteral("Inscrição estadual inválida: informe só os algarismos, ou ISENTO.");
    if (!d.email.trimmed().isEmpty() && !emailValido(d.email.trimmed()))
        return QStringLiteral("E-mail inválido: informe um endereço como loja@exemplo.com.br.");
    return {};
}

DadosEmpresa LeEmpresa(TdtmGerencia& gerencia, int codigo)
{
    const QVariantMap l = gerencia.primeiraLinha(QStringLiteral("EMPRESA"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), codigo}});
    const auto v = [&l](const char* c) { return l.value(QLatin1String(c)).toString().trimmed(); };
    return {v("NOME"), v("ENDERECO"), v("BAIRRO"), v("NOME_CID"), v("UF"),     v("CEP"),
            v("FONE1"), v("FONE2"),   v("CNPJ"),   v("IE"),       v("EMAIEL"), v("RODAPE")};
}

vk::Gravacao GravaEmpresa(const Contexto& ctx, int codigo, const DadosEmpresa& d, TabelasIbge* ibge)
{
    TdtmGerencia& gerencia = ctx.modGerencia();
    const QString cnpjAntes = cnpjSemPontuacao(LeEmpresa(gerencia, codigo).cnpj);
    if (TdtmNFE* nfe = ctx.atual(&Contexto::nfe)) nfe->dtmConectBanco(true); // it connects when first used
    Operacao op(ctx);
    vk::db::Query q(op.gerencia().mainDb);
    q.setSql(QStringLiteral("UPDATE EMPRESA SET NOME = :nome, ENDERECO = :endereco, BAIRRO = :bairro, NOME_CID = :cidade, "
                            "CIDADE = :cidade, UF = :uf, CIDADEUF = :cidadeuf, CEP = :cep, FONE1 = :fone1, FONE2 = :fone2, "
                            "CNPJ = :cnpj, IE = :ie, EMAIEL = :email, RODAPE = :rodape WHERE CODIGO = :codigo"));
    q.setParams({{QStringLiteral("nome"), d.nome.trimmed()},
                 {QStringLiteral("endereco"), d.endereco.trimmed()},
                 {QStringLiteral("bairro"), d.bairro.trimmed()},
                 {QStringLiteral("cidade"), d.cidade.trimmed()},
                 {QStringLiteral("uf"), d.uf},
                 {QStringLiteral("cidadeuf"), cidadeUf(d)},
                 {QStringLiteral("cep"), FormataMascara(d.cep, QStringLiteral("CEP")).remove(QLatin1Char('.'))},
                 {QStringLiteral("fone1"), d.fone1.trimmed()},
                 {QStringLiteral("fone2"), d.fone2.trimmed()},
                 {QStringLiteral("cnpj"), d.cnpj.trimmed()},
                 {QStringLiteral("ie"), d.ie.trimmed().toUpper()},
                 {QStringLiteral("email"), d.email.trimmed()},
                 {QStringLiteral("rodape"), d.rodape.trimmed()},
                 {QStringLiteral("codigo"), codigo}});
    q.ExecSQL();

    // The NF-e issuer follows the company: the settings row of its CNPJ (before or after the
    // change), else a row that names none; a fiscal database without rows gets one.
    if (ctx.atual(&Contexto::nfe)) {
        TdtmNFE& n = op.nfe();
        const QString cnpj = cnpjSemPontuacao(d.cnpj);
        vk::db::Query linhas(n.mainDb);
        linhas.setSql(QStringLiteral("SELECT CNPJ_EMI FROM CONFIGNFE"));
        QStringList daEmpresa; // the stored texts of the rows of this company's CNPJ
        int total = 0;
        for (linhas.Open(); !linhas.Eof(); linhas.Next()) {
            ++total;
            const QString texto = linhas.FieldByName(QStringLiteral("CNPJ_EMI")).AsString();
            const QString deles = cnpjSemPontuacao(texto);
            if (!deles.isEmpty() && (deles == cnpj || deles == cnpjAntes) && !daEmpresa.contains(texto)) daEmpresa << texto;
        }
        linhas.Close();
        const int municipio = ibge ? ibge->BuscaCidade_IBGE(d.cidade, d.uf, QString()).toInt() : 0;
        QVariantMap emitente{{QStringLiteral("nome"), d.nome.trimmed().toUpper().left(60)},
                             {QStringLiteral("endereco"), d.endereco.trimmed().toUpper().left(60)},
                             {QStringLiteral("bairro"), d.bairro.trimmed().toUpper().left(60)},
                             {QStringLiteral("municipio"), d.cidade.trimmed().toUpper().left(60)},
                             {QStringLiteral("codmun"), municipio},
                             {QStringLiteral("uf"), d.uf},
                             {QStringLiteral("coduf"), TfrmFuncoesAplicativo::codigoIbgeUf(d.uf)},
                             {QStringLiteral("cep"), SoNumeros(d.cep)},
                             {QStringLiteral("fone"), SoNumeros(d.fone1)},
                             {QStringLiteral("cnpj"), d.cnpj.trimmed().toUpper()},
                             {QStringLiteral("ie"), d.ie.trimmed().toUpper()}};
        vk::db::Query grava(n.mainDb);
        if (total == 0) {
            grava.setSql(QStringLiteral("INSERT INTO CONFIGNFE (NOM_EMI, END_EMI, BAI_EMI, MUN_EMI, COD_MUN_EMI, UF_EMI, COD_UF_EMI, "
                                        "CEP_EMI, FONE_EMI, CNPJ_EMI, IE_EMI, TIPO_EMI, COD_PAIS_EMI, PAIS_EMI, NRO_COPIAS1, "
                                        "NRO_COPIAS2) VALUES (:nome, :endereco, :bairro, :municipio, :codmun, :uf, :coduf, :cep, "
                                        ":fone, :cnpj, :ie, 'J', 1058, 'BRASIL', 1, 0)"));
            grava.setParams(emitente);
            grava.ExecSQL();
        } else {
            const QString campos = QStringLiteral(
                "UPDATE CONFIGNFE SET NOM_EMI = :nome, END_EMI = :endereco, BAI_EMI = :bairro, MUN_EMI = :municipio, "
                "COD_MUN_EMI = :codmun, UF_EMI = :uf, COD_UF_EMI = :coduf, CEP_EMI = :cep, FONE_EMI = :fone, CNPJ_EMI = :cnpj, "
                "IE_EMI = :ie, TIPO_EMI = 'J' WHERE ");
            if (daEmpresa.isEmpty()) {
                grava.setSql(campos + QStringLiteral("CNPJ_EMI IS NULL OR TRIM(CNPJ_EMI) = ''"));
                grava.setParams(emitente);
                grava.ExecSQL();
            }
            for (const QString& texto : daEmpresa) {
                grava.setSql(campos + QStringLiteral("CNPJ_EMI = :antes"));
                emitente.insert(QStringLiteral("antes"), texto);
                grava.setParams(emitente);
                grava.ExecSQL();
            }
        }
    }
    op.aoConfirmar([&gerencia, codigo] { gerencia.CarregaEmpresas(codigo); });
    return op.commit();
}

TfrmEmpresa::TfrmEmpresa(const Contexto& ctx, TabelasIbge* ibge, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_ibge(ibge)
{
    setObjectName(QStringLiteral("frmEmpresa"));
    setWindowTitle(QStringLiteral("Dados da empresa"));
    m_codigo = ctx.modGerencia().CodigoEmpresa();
    if (m_codigo <= 0) m_codigo = 1;
    auto edit = [this](const char* nome, int tamanho, int largura) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setMaxLength(tamanho);
        e->setMinimumWidth(largura);
        return e;
    };
    edtNome = edit("edtNome", 60, 420);
    edtEndereco = edit("edtEndereco", 50, 420);
    edtBairro = edit("edtBairro", 40, 300);
    edtCidade = edit("edtCidade", 30, 300);
    cbUf = new QComboBox(this);
    cbUf->setObjectName(QStringLiteral("cbUf"));
    cbUf->addItem(QString());
    for (const char* uf : kUfs) cbUf->addItem(QLatin1String(uf));
    edtCep = edit("edtCep", 10, 120);
    edtFone1 = edit("edtFone1", 16, 160);
    edtFone2 = edit("edtFone2", 16, 160);
    edtCnpj = edit("edtCnpj", 18, 200);
    edtIe = edit("edtIe", 18, 200);
    edtEmail = edit("edtEmail", 40, 300);
    edtRodape = edit("edtRodape", 60, 420);

    auto* texto = new QLabel(QStringLiteral("Os dados da empresa saem nos cabeçalhos dos relatórios e recibos e são os do "
                                            "emitente da NF-e e da NFC-e."),
                             this);
    texto->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nome / razão social"), edtNome);
    form->addRow(QStringLiteral("Endereço e número"), edtEndereco);
    form->addRow(QStringLiteral("Bairro"), edtBairro);
    auto* linhaCidade = new QHBoxLayout;
    linhaCidade->addWidget(edtCidade, 1);
    linhaCidade->addWidget(new QLabel(QStringLiteral("UF"), this));
    linhaCidade->addWidget(cbUf);
    form->addRow(QStringLiteral("Cidade"), linhaCidade);
    form->addRow(QStringLiteral("CEP"), edtCep);
    form->addRow(QStringLiteral("Telefone"), edtFone1);
    form->addRow(QStringLiteral("Telefone 2"), edtFone2);
    form->addRow(QStringLiteral("CNPJ"), edtCnpj);
    form->addRow(QStringLiteral("Inscrição estadual"), edtIe);
    form->addRow(QStringLiteral("E-mail"), edtEmail);
    form->addRow(QStringLiteral("Rodapé dos relatórios"), edtRodape);
    btnSalvar = new QPushButton(QStringLiteral("Salvar"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnFechar);
    auto* l = new QVBoxLayout(this);
    l->addWidget(texto);
    l->addLayout(form);
    l->addLayout(botoes);
    for (QPushButton* b : {btnSalvar, btnFechar}) b->setAutoDefault(false);
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmEmpresa::btnSalvarClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);

    const DadosEmpresa d = LeEmpresa(ctx.modGerencia(), m_codigo);
    edtNome->setText(d.nome);
    edtEndereco->setText(d.endereco);
    edtBairro->setText(d.bairro);
    edtCidade->setText(d.cidade);
    cbUf->setCurrentIndex(std::max(0, cbUf->findText(d.uf)));
    edtCep->setText(d.cep);
    edtFone1->setText(d.fone1);
    edtFone2->setText(d.fone2);
    edtCnpj->setText(d.cnpj);
    edtIe->setText(d.ie);
    edtEmail->setText(d.email);
    edtRodape->setText(d.rodape);
}

DadosEmpresa TfrmEmpresa::dados() const
{
    return {edtNome->text(),  edtEndereco->text(), edtBairro->text(), edtCidade->text(), cbUf->currentText(),
            edtCep->text(),   edtFone1->text(),    edtFone2->text(),  edtCnpj->text(),   edtIe->text(),
            edtEmail->text(), edtRodape->text()};
}

void TfrmEmpresa::btnSalvarClick()
{
    const DadosEmpresa d = dados();
    const QString erro = ValidaEmpresa(d, m_ibge);
    if (!erro.isEmpty()) {
        vk::ui::ShowMessage(erro);
        return;
    }
    vk::Gravacao g;
    try {
        g = GravaEmpresa(m_ctx, m_codigo, d, m_ibge);
    } catch (const vk::db::DbError&) {
        // The operation undid its work; the engine's text is no news to the user.
        g = vk::Gravacao::falha(QStringLiteral("Os dados da empresa não foram gravados; confira-os e tente novamente."));
    }
    if (!g) {
        Tger_uteis::mostraFalhaGravacao(g.motivo());
        return;
    }
    accept();
}

void TfrmEmpresa::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        QWidget* foco = focusWidget();
        if (!qobject_cast<QPushButton*>(foco)) {
            focusNextChild();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}
