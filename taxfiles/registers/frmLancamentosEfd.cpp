/*
 * One window class for four kinds of tax entry: freight (D100), electricity, water and gas (C500),
 * telecommunications (D500) and fixed assets (F120). parametrosLancamento turns the kind into the
 * table, query and columns the base form needs, and montaRegistro builds the matching input panel.
 * Values move between panel and record through vinculos(): grava writes the fields into the
 * record, the vk::efd rules work on the record, and carrega shows the result. Saving runs through
 * btnSalvarClick, which checks the record, and antesDeGravar, which completes it. The supplier
 * list is a separate query, m_participantes, that fixed assets have no combo for.
 */
#include "frmLancamentosEfd.h"

#include <base/frmfuncvkq.h>
#include <core/Uteis.h>
#include <core/frmBuscaCidades.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmNFE.h>
#include <fiscal/nfe/ChaveAcesso.h>
#include <platform/db/Query.h>
#include <platform/db/Table.h>
#include <platform/ui/RecordPanelBuilder.h>
#include <taxfiles/sped/rules/dtmSped.h>

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

using vk::efd::Lancamento;

namespace {

constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

// The constructor also derives the window's object name from this key. Imobilizados leaves the
// switch by break so that the final return serves it and every path returns a value; with no
// default label, the compiler can warn when a new kind is not handled here.
const char* chaveForm(Lancamento l)
{
    switch (l) {
    case Lancamento::Fretes: return "frmEFD_D100_fretes";
    case Lancamento::Luz: return "frmEFD_PC_C500_Luz";
    case Lancamento::Comunicacao: return "frmEFD_PC_D500_Comunicacao";
    case Lancamento::Imobilizados: break;
    }
    return "frmEFD_F120_Imobilizados";
}

QString titulo(Lancamento l)
{
    switch (l) {
    case Lancamento::Fretes: return QString::fromUtf8("D100 - Lançamento de fretes");
    case Lancamento::Luz: return QString::fromUtf8("C500 - Lancamentos de Luz / Água / Gás");
    case Lancamento::Comunicacao: return QString::fromUtf8("D500 - Lançamento de  Telecomunicações");
    case Lancamento::Imobilizados: break;
    }
    return QStringLiteral("F120 - Ativo Imobilizado");
}

// Runs in the constructor's initializer list, before the base form exists, so it is a free
// function that gets everything through its arguments. The parameters hold pointers to the
// connection and to a table inside sped, so sped must live longer than the window.
TfrmCadastroPadrao::Parametros parametrosLancamento(const Contexto& ctx, TdtmSped& sped, Lancamento l)
{
    sped.nfe().dtmConectBanco(true); // the form opens its table at creation
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QLatin1String(chaveForm(l));
    p.titulo = titulo(l);
    p.palavra = QStringLiteral("documento");
    p.conexao = &sped.nfe();
    p.contexto = ctx;
    p.contexto.nfe = &sped.nfe();
    // The number behind the kind is the index, so this array must follow the order of the
    // enumerators. Were two entries swapped, the window would edit one kind's table while its
    // query, title and fields belong to another.
    vk::db::Table* tabelas[] = {&sped.tblD100, &sped.tblC500, &sped.tblD500, &sped.tblF120};
    p.tabela = tabelas[static_cast<int>(l)];
    const QString tabela = vk::efd::tabelaDe(l);
    // D100 rows with another TIPO_DOC are left out of the freight grid. The other kinds get a
    // condition that is true for every row, so the query has a where clause in each case.
    const QString filtro = l == Lancamento::Fretes ? QStringLiteral("where (d.TIPO_DOC = 'FRETE')") : QStringLiteral("where (1=1)");
    // rdb$db_key is Firebird's internal address of a row, read under the name chave_linha beside
    // the table's own columns. The empty entries keep the places between the where clause and the
    // order by.
    p.sqlBrowse = {QStringLiteral("Select d.rdb$db_key chave_linha, d.* From ") + tabela + QStringLiteral(" d"), filtro, {}, {}, {}, {}, {},
                   l == Lancamento::Imobilizados ? QStringLiteral("order by d.ANO_REF, d.MES_REF") : QStringLiteral("order by d.DT_DOC")};
    if (l == Lancamento::Imobilizados) {
        // The table has no key: a row is found by its values and deleted by its row key.
        p.campoChave = QStringLiteral("MES_REF");
        p.origemChave = TfrmCadastroPadrao::OrigemChave::Banco;
        p.primeiroCampo = QStringLiteral("edtMES_REF");
        p.camposLocalizacao = {"MES_REF", "ANO_REF", "NAT_BC_CRED", "IDE_BEM_IMO", "VLR_OPER_DEP", "PARC_OPER_NAO_BC", "CST_PC", "ALIQ_PIS"};
        const char* const cols[][3] = {{"Mês", "MES_REF", "50"},           {"Ano", "ANO_REF", "60"},
                                       {"Natureza", "NAT_BC_CRED", "200"}, {"Bem", "IDE_BEM_IMO", "200"},
                                       {"Depreciação", "VLR_OPER_DEP", "100"}, {"Excluso", "PARC_OPER_NAO_BC", "90"},
                                       {"Base", "VLR_BC_PC", "90"},        {"% PIS", "ALIQ_PIS", "60"},
                                       {"Valor de PIS", "VL_PIS", "90"},   {"% COFINS", "ALIQ_COFINS", "70"},
                                       {"Valor de COFINS", "VL_COFINS", "100"}};
        for (const auto& c : cols) p.colunas << coluna(QString::fromUtf8(c[0]), QLatin1String(c[1]), QByteArray(c[2]).toInt());
    } else {
        p.campoChave = QStringLiteral("COD_DOC");
        p.primeiroCampo = QStringLiteral("cmbCOD_PART");
        // C500 names the acquisition date DT_E_S, while D100 and D500 name it DT_A_P.
        // montaRegistro makes the same choice for the input field, and the two must agree.
        const char* entrada = l == Lancamento::Luz ? "DT_E_S" : "DT_A_P";
        const char* const cols[][3] = {{"Documento", "COD_DOC", "70"}, {"Data", "DT_DOC", "80"},      {"Aquisição", entrada, "80"},
                                       {"Fornecedor", "CNPJ_PART", "120"}, {"Nota", "NRO_DOC", "70"}, {"Total", "VL_DOC", "90"},
                                       {"Base PIS/COFINS", "VL_BC_PC", "100"}, {"% PIS", "ALIQ_PIS", "60"},
                                       {"Valor PIS", "VL_PIS", "80"},   {"% COFINS", "ALIQ_COFINS", "70"},
                                       {"Valor COFINS", "VL_COFINS", "90"}, {"CST Pis/Cofins", "CST_PC", "200"}};
        for (const auto& c : cols) p.colunas << coluna(QString::fromUtf8(c[0]), QLatin1String(c[1]), QByteArray(c[2]).toInt());
    }
    p.perguntaEliminar = QStringLiteral("Eliminar documento?");
    return p;
}

// The digits of a CT-e key in the eleven groups of four the user reads on the document.
QString chaveEmGrupos(const QString& digitos)
{
    // Cuts from the left, so only the last group can be short: "1234567890" becomes
    // "1234.5678.90". A full key of 44 digits gives 11 groups and 10 dots, 54 characters, which is
    // the length the field's validator allows. An empty key gives an empty text.
    QStringList grupos;
    for (int i = 0; i < digitos.size(); i += 4) grupos << digitos.mid(i, 4);
    return grupos.join(QLatin1Char('.'));
}

} // namespace

JanelaLancamentoEfd::JanelaLancamentoEfd(const Contexto& ctx, TdtmSped& sped, Lancamento tipo, QWidget* parent)
    : TfrmCadastroPadrao(parametrosLancamento(ctx, sped, tipo), parent), m_sped(sped), m_tipo(tipo)
{
    // Replaces the leading "frm" of the key, so "frmEFD_D100_fretes" becomes
    // "TfrmEFD_D100_fretes". A key that did not start with these three letters would lose its own
    // beginning.
    setObjectName(QString::fromLatin1(chaveForm(tipo)).replace(0, 3, QStringLiteral("Tfrm")));
    setWindowTitle(titulo(tipo));
    // Read once for the window's life, except that aoIncluir reads it again for fixed assets. New
    // rows and the check before saving both use this value.
    m_regime = ctx.configuracao().Busca_Valor_Referencia(QStringLiteral("s_p_c_cod_inc_trib"));
}

JanelaLancamentoEfd::~JanelaLancamentoEfd() = default;

// The arguments are column names of `tabela`, not values of a participant. Monta_sql_Participante
// takes them in another order than this method does (address first, ie last), and since all are
// strings a swapped pair would still compile and only show up as wrong data.
void JanelaLancamentoEfd::MontaSql(const QString& codigo, const QString& nome, vk::db::Database& banco, const QString& tabela,
                                   const QString& ie, const QString& tipo, const QString& cpf, const QString& cnpj, const QString& cep,
                                   const QString& uf, const QString& cidade, const QString& bairro, const QString& endereco)
{
    m_participantes =
        TdtmSped::Monta_sql_Participante({codigo, nome, endereco, bairro, cidade, uf, cep, cnpj, cpf, tipo, ie}, tabela, banco);
    carregaFornecedores();
}

// Names the columns of fornecedores. The query built from them gives its results under common
// names, so "codigo" is read back as cod_part and "cpf_for" as cpf.
void JanelaLancamentoEfd::MontaSqlFornecedores(vk::db::Database& banco)
{
    MontaSql(QStringLiteral("codigo"), QStringLiteral("nome"), banco, QStringLiteral("fornecedores"), QStringLiteral("ie"),
             QStringLiteral("tipo"), QStringLiteral("cpf_for"), QStringLiteral("cnpj"), QStringLiteral("cep"), QStringLiteral("uf_cidade"),
             QStringLiteral("nom_cidade"), QStringLiteral("bairro"), QStringLiteral("endereco"));
}

// Does nothing until both the combo and the query exist; fixed assets never get the combo. The
// query is closed and opened again so that the list shows the suppliers as they are now.
void JanelaLancamentoEfd::carregaFornecedores()
{
    if (!cmbFornecedor || !m_participantes) return;
    // The first item added to an empty combo becomes current and would fire mostraFornecedor,
    // which moves the cursor of the same query this loop is reading. The blocker holds until the
    // method ends, which is why mostraFornecedor is called by hand below.
    const QSignalBlocker bloqueio(cmbFornecedor);
    cmbFornecedor->clear();
    vk::db::Query& q = *m_participantes;
    q.Close();
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        cmbFornecedor->addItem(q.FieldByName(QStringLiteral("nome")).AsString(), q.FieldByName(QStringLiteral("cod_part")).AsInteger());
    // Drops the choice the combo made by itself while filling; carrega then sets the supplier of
    // the current record, if there is one.
    cmbFornecedor->setCurrentIndex(-1);
    vinculos().carrega();
    mostraFornecedor();
}

// Searches the supplier query from its first row for the chosen code and leaves the cursor where
// it stops, so no caller may rely on the position afterwards. With no choice, a closed query or an
// unknown code, the labels show their captions with nothing behind them.
void JanelaLancamentoEfd::mostraFornecedor()
{
    if (!lblCnpj || !m_participantes) return;
    QString cnpj, cpf;
    const QVariant codigo = cmbFornecedor->currentData();
    vk::db::Query& q = *m_participantes;
    if (codigo.isValid() && q.Active())
        for (q.First(); !q.Eof(); q.Next())
            if (q.FieldByName(QStringLiteral("cod_part")).AsInteger() == codigo.toInt()) {
                cnpj = q.FieldByName(QStringLiteral("cnpj")).AsString();
                cpf = q.FieldByName(QStringLiteral("cpf")).AsString();
                break;
            }
    lblCnpj->setText(QStringLiteral("CNPJ: ") + cnpj);
    lblCpf->setText(QStringLiteral("CPF: ") + cpf);
}

// Builds the panel in two frames: what identifies the entry on the left, the amounts and tax codes
// on the right, except that fixed assets also have two amounts on the left. Each field is bound by
// its column name, so a name used here must exist in the table of that kind. Fields are placed in
// the order of the calls.
void JanelaLancamentoEfd::montaRegistro()
{
    vinculos().setFormato(formatoNumeros());
    vk::ui::RecordPanelBuilder::Layout medidas;
    medidas.controlLeft = 200;
    vk::ui::RecordPanelBuilder b(vinculos(), medidas);
    auto* esq = new QFrame(pnlRegistro);
    esq->setGeometry(0, 0, 560, 500);
    auto* dir = new QFrame(pnlRegistro);
    dir->setGeometry(565, 0, 570, 500);
    vk::ui::DataBinding::Opcoes maiusculas;
    maiusculas.maiusculas = true;
    vk::ui::DataBinding::Opcoes taxa;
    taxa.decimais = 2;
    taxa.negativos = false;
    vk::ui::DataBinding::Opcoes texto; // a list that stores the chosen item's text as its column keeps it
    texto.dadoDoCombo = true;
    // Each item shows the list's wording but carries as its data the text the column stores, which
    // textoDaLista supplies. mostraForaDasListas searches by that data, so items added without it
    // would not be found.
    const auto lista = [&](QWidget* painel, const QString& legenda, const char* campo) {
        QComboBox* c = b.combo(painel, legenda, QLatin1String(campo), texto);
        for (const QString& item : vk::efd::itensLista(m_tipo, QLatin1String(campo)))
            c->addItem(item, vk::efd::textoDaLista(QLatin1String(campo), item));
        c->resize(350, c->height());
        return c;
    };
    const auto valor = [&](QWidget* painel, const QString& legenda, const char* campo, bool somenteLeitura = false) {
        vk::ui::DataBinding::Opcoes o;
        o.legenda = legenda; // a refused text is told with the field's caption
        QLineEdit* e = b.edit(painel, legenda, QLatin1String(campo), 14, o);
        e->setReadOnly(somenteLeitura);
        return e;
    };
    // Only fields passed through here start a calculation: the filter lets eventFilter see the
    // focus arrive, and entraCampo picks the rule by the field's column. A field that should
    // calculate needs both this call and a branch in entraCampo.
    const auto entra = [this](QWidget* w) { w->installEventFilter(this); };

    if (m_tipo == Lancamento::Imobilizados) {
        vk::ui::DataBinding::Opcoes inteiro;
        inteiro.negativos = false;
        b.edit(esq, QString::fromUtf8("Mês"), QStringLiteral("MES_REF"), 4, inteiro);
        b.edit(esq, QStringLiteral("Ano"), QStringLiteral("ANO_REF"), 6, inteiro);
        lista(esq, QString::fromUtf8("Natureza da base de cálculo crédito"), "NAT_BC_CRED");
        lista(esq, QStringLiteral("Indicador dos bens imobilizados"), "IDE_BEM_IMO");
        lista(esq, QStringLiteral("Indicador de origem dos bens imobilizados"), "IND_ORIG_CRED");
        lista(esq, QString::fromUtf8("Indicador de utilização dos bens imobilizados"), "IND_UTIL_BEM_IMO");
        valor(esq, QString::fromUtf8("Valor da depreciação no período"), "VLR_OPER_DEP");
        valor(esq, QString::fromUtf8("Valor excluso da depreciação "), "PARC_OPER_NAO_BC");
        lista(dir, QStringLiteral("CST Pis/Cofins"), "CST_PC");
        entra(valor(dir, QStringLiteral("Valor BC Pis/Cofins"), "VLR_BC_PC"));
        b.edit(dir, QStringLiteral("Aliquota de Pis"), QStringLiteral("ALIQ_PIS"), 8, taxa);
        b.edit(dir, QStringLiteral("Aliquota de Cofins"), QStringLiteral("ALIQ_COFINS"), 8, taxa);
        valor(dir, QStringLiteral("Valor de PIS"), "VL_PIS", true);
        valor(dir, QStringLiteral("Valor de COFINS"), "VL_COFINS", true);
    } else {
        // The document number is a label because aoIncluir supplies it and the user does not type
        // it.
        auto* codigo = new QLabel(esq);
        codigo->setObjectName(QStringLiteral("edtCOD_DOC"));
        b.line(esq, QStringLiteral("Documento"), codigo, QStringLiteral("COD_DOC"));
        vinculos().vincula(codigo, QStringLiteral("COD_DOC"));
        cmbFornecedor = b.combo(esq, QStringLiteral("Fornecedor"), QStringLiteral("COD_PART"));
        cmbFornecedor->resize(350, cmbFornecedor->height());
        lblCnpj = new QLabel(esq);
        lblCpf = new QLabel(esq);
        lblCnpj->resize(200, 20);
        lblCpf->resize(200, 20);
        b.line(esq, QString(), lblCnpj);
        b.beside(lblCnpj, lblCpf);
        connect(cmbFornecedor, &QComboBox::currentIndexChanged, this, [this] { mostraFornecedor(); });
        lista(esq, QStringLiteral("Indicador Emitente"), "IND_EMIT");
        lista(esq, QStringLiteral("Modelo Documento Fiscal"), "COD_MOD");
        lista(esq, QString::fromUtf8("Situação Documento Fiscal"), "COD_SIT");
        b.edit(esq, QString::fromUtf8("Série"), QStringLiteral("SERIE"), 6, maiusculas);
        if (m_tipo == Lancamento::Comunicacao) b.edit(esq, QString::fromUtf8("Sub-série"), QStringLiteral("SUB"), 6, maiusculas);
        vk::ui::DataBinding::Opcoes inteiro;
        inteiro.negativos = false;
        b.edit(esq, QStringLiteral("Nota"), QStringLiteral("NRO_DOC"), 12, inteiro);
        if (m_tipo == Lancamento::Fretes) {
            // This field is not bound through vinculos(), because it shows the key in dotted
            // groups while the column gets digits only. aoIncluir empties it, btnEditarClick fills
            // it and btnSalvarClick stores it. They find it by its object name and get null for
            // the other kinds, where it does not exist.
            auto* chave = new QLineEdit(esq);
            chave->setObjectName(QStringLiteral("edtCHV_CTE"));
            chave->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9. ]{0,54}")), chave));
            chave->resize(350, 22);
            b.line(esq, QStringLiteral("Chave CTE"), chave);
        }
        b.date(esq, QStringLiteral("Data Documento"), QStringLiteral("DT_DOC"));
        b.date(esq, QString::fromUtf8("Data Aquisição"), m_tipo == Lancamento::Luz ? QStringLiteral("DT_E_S") : QStringLiteral("DT_A_P"));
        if (m_tipo == Lancamento::Fretes) {
            lista(esq, QStringLiteral("Indicador de Tipo de Frete"), "IND_FRT");
            lista(esq, QStringLiteral("Indicador de Natureza de Frete"), "IND_NAT_FRT");
        }
        if (m_tipo == Lancamento::Luz) {
            lista(esq, QStringLiteral("Classe de Consumo de energia"), "COD_CONS");
            lista(esq, QString::fromUtf8("Tipo de Ligação"), "TP_LIGACAO");
            lista(esq, QString::fromUtf8("Grupo de Tensão"), "COD_GRUPO_TENSAO");
        }
        if (m_tipo == Lancamento::Comunicacao) lista(esq, QStringLiteral("Tipo Assinante"), "TP_ASSINANTE");
        if (m_tipo == Lancamento::Fretes) {
            // The label and button come in as references to pointers, so the window's members are
            // set directly. The label is bound to the column with the city's code; it cannot be
            // typed in, and escolheCidade is what changes it.
            const auto cidade = [&](const QString& legenda, const char* campo, QLabel*& rotulo, QToolButton*& botao) {
                rotulo = new QLabel(esq);
                rotulo->setObjectName(QStringLiteral("edt") + QLatin1String(campo));
                rotulo->resize(100, 22);
                rotulo->setFrameShape(QFrame::StyledPanel);
                b.line(esq, legenda, rotulo, QLatin1String(campo));
                vinculos().vincula(rotulo, QLatin1String(campo));
                botao = new QToolButton(esq);
                botao->setText(QStringLiteral("..."));
                botao->resize(24, 22);
                b.beside(rotulo, botao);
            };
            cidade(QStringLiteral("Origem - Cidade"), "COD_MUN_O", lblCidadeO, btnBuscaCidadeini);
            cidade(QStringLiteral("Destino - Cidade"), "COD_MUN_D", lblCidadeD, btnBuscaCidadeD);
            btnBuscaCidadeini->setObjectName(QStringLiteral("btnBuscaCidadeini"));
            btnBuscaCidadeD->setObjectName(QStringLiteral("btnBuscaCidadeD"));
            connect(btnBuscaCidadeini, &QToolButton::clicked, this, &JanelaLancamentoEfd::btnBuscaCidadeiniClick);
            connect(btnBuscaCidadeD, &QToolButton::clicked, this, &JanelaLancamentoEfd::btnBuscaCidadeDClick);
        }
        valor(dir, QStringLiteral("Valor Total"), "VL_DOC");
        valor(dir, QStringLiteral("Valor Desconto"), "VL_DESC");
        if (m_tipo == Lancamento::Luz) {
            entra(valor(dir, QStringLiteral("Valor Fornecido/Consumido"), "VL_FORN"));
            valor(dir, QString::fromUtf8("Valor Serviço NT"), "VL_SERV_NT");
            valor(dir, QStringLiteral("Valor DA"), "VL_DA");
        } else {
            // Read-only, yet it still takes the focus, and that focus is what makes entraCampo
            // work the value out.
            entra(valor(dir, QString::fromUtf8("Valor Serviço"), "VL_SERV", true));
            if (m_tipo == Lancamento::Comunicacao) {
                valor(dir, QString::fromUtf8("Valor Serviço NT"), "VL_SERV_NT");
                valor(dir, QStringLiteral("Valor Terceiros"), "VL_TERC");
                valor(dir, QStringLiteral("Valor DA"), "VL_DA");
            }
        }
        valor(dir, QStringLiteral("Base Calculo ICMS"), "VL_BC_ICMS");
        b.edit(dir, QStringLiteral("Aliquota de ICMS"), QStringLiteral("ALIQ_ICMS"), 8, taxa);
        entra(valor(dir, QStringLiteral("Valor ICMS"), "VL_ICMS"));
        QLineEdit* nt = valor(dir, QString::fromUtf8("Valor Não Tributado ICMS"), "VL_NT_ICMS");
        // On C500 the focus on this field starts no calculation, so the user's amount stands as
        // typed.
        if (m_tipo != Lancamento::Luz) entra(nt);
        lista(dir, QStringLiteral("CST do ICMS"), "CST_ICMS");
        vk::ui::DataBinding::Opcoes cfop;
        cfop.soDigitos = true;
        QLineEdit* edtCfop = b.edit(dir, QString::fromUtf8("CFOP da operação"), QStringLiteral("CFOP"), 6, cfop);
        edtCfop->setMaxLength(4);
        lista(dir, QStringLiteral("CST Pis/Cofins"), "CST_PC");
        entra(valor(dir, QStringLiteral("Valor BC Pis/Cofins"), "VL_BC_PC"));
        b.edit(dir, QStringLiteral("Aliquota de Pis"), QStringLiteral("ALIQ_PIS"), 8, taxa);
        b.edit(dir, QStringLiteral("Aliquota de Cofins"), QStringLiteral("ALIQ_COFINS"), 8, taxa);
        valor(dir, QStringLiteral("Valor PIS"), "VL_PIS", true);
        valor(dir, QStringLiteral("Valor COFINS"), "VL_COFINS", true);
    }
    b.relayout();
    esq->show();
    dir->show();
}

// The search buttons exist only on the freight form, and one test covers both because they are
// created together. Suppliers are read only when no query has been built yet, so a list already
// set through MontaSql is kept, and activating the window again does not read them twice.
void JanelaLancamentoEfd::depoisDeAtivar()
{
    if (btnBuscaCidadeini) {
        dialogos()->configuraImagemSpeed(btnBuscaCidadeini, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar cidade de origem"));
        dialogos()->configuraImagemSpeed(btnBuscaCidadeD, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar cidade de destino"));
    }
    if (!m_participantes && vk::efd::temParticipante(m_tipo) && parametros().contexto.aplicativo)
        MontaSqlFornecedores(parametros().contexto.aplicativo->mainDb);
}

void JanelaLancamentoEfd::aoIncluir()
{
    vk::db::Table& t = *parametros().tabela;
    if (m_tipo == Lancamento::Imobilizados) // read again at each new row
        m_regime = parametros().contexto.configuracao().Busca_Valor_Referencia(QStringLiteral("s_p_c_cod_inc_trib"));
    // Fixed assets have no COD_DOC column, so 0 is passed for them and no last number is looked
    // up.
    const int codDoc = m_tipo == Lancamento::Imobilizados ? 0 : m_sped.BuscaUltimo(vk::efd::tabelaDe(m_tipo), QStringLiteral("COD_DOC"));
    vk::efd::preencheNovo(m_tipo, t, m_regime, QDate::currentDate(), codDoc);
    // The key field is unbound and would otherwise still show the key of the entry looked at
    // before.
    if (auto* chave = pnlRegistro->findChild<QLineEdit*>(QStringLiteral("edtCHV_CTE"))) chave->clear();
    // Must follow preencheNovo, since the defaults it puts in the record may be texts the lists
    // lack.
    mostraForaDasListas();
}

void JanelaLancamentoEfd::aoEditar() { mostraForaDasListas(); }

void JanelaLancamentoEfd::mostraForaDasListas()
{
    // A stored text that is no item of its list (a default the list words otherwise, a row of
    // an older version) is shown as it is rather than as an empty choice.
    vk::db::Table& t = *parametros().tabela;
    for (QComboBox* c : pnlRegistro->findChildren<QComboBox*>()) {
        const QString campo = vinculos().campo(c);
        // Skips combos bound to no column, and the supplier combo, whose data are codes and not
        // texts. An added item has the stored text as both wording and data, so the next search
        // finds it and it is not added twice.
        if (campo.isEmpty() || c == cmbFornecedor) continue;
        const QString valor = t.FieldByName(campo).AsString();
        if (!valor.isEmpty() && c->findData(valor) < 0) c->addItem(valor, valor);
    }
}

// Takes the key from the grid's current row and shows it in groups; with no row (-1) the field is
// emptied. The rest of the editing is left to the base form.
void JanelaLancamentoEfd::btnEditarClick()
{
    if (auto* chave = pnlRegistro->findChild<QLineEdit*>(QStringLiteral("edtCHV_CTE"))) {
        const int r = grid->dataSetModel().currentRow();
        chave->setText(r >= 0 ? chaveEmGrupos(grid->dataSetModel().value(r, QStringLiteral("CHV_CTE")).toString()) : QString());
    }
    TfrmCadastroPadrao::btnEditarClick();
}

// Writes the fields into the record first, because the check reads the record and not the panel.
// If confereLancamento returns a text, it is shown and nothing is saved; the entry stays open with
// its values. Only an empty text lets the base form save.
bool JanelaLancamentoEfd::btnSalvarClick()
{
    if (modo() != 2) return false;
    if (!vinculos().rejeitados().isEmpty()) return TfrmCadastroPadrao::btnSalvarClick(); // tells the fields refused
    vinculos().grava();
    vk::db::Table& t = *parametros().tabela;
    // Keeps only the digits, so "3523.0112" is stored as "35230112". It comes after grava, which
    // knows nothing of this field, and before the check, which must see the new key.
    if (auto* chave = pnlRegistro->findChild<QLineEdit*>(QStringLiteral("edtCHV_CTE")))
        t.FieldByName(QStringLiteral("CHV_CTE")).setValue(SoNumeros(chave->text()));
    // Without a supplier query the check gets an empty CNPJ.
    const QString cnpj = m_participantes ? vk::efd::cnpjDoFornecedor(*m_participantes, t.FieldByName(QStringLiteral("COD_PART")).value())
                                         : QString();
    const QString mensagem = vk::efd::confereLancamento(m_tipo, t, m_regime, cnpj, &vk::nfe::Verifica_Chave_NFE);
    if (!mensagem.isEmpty()) {
        MensagemAtencao(mensagem);
        return false;
    }
    const bool gravou = TfrmCadastroPadrao::btnSalvarClick();
    if (gravou) btnIncluir->setFocus();
    return gravou;
}

// The operation is told that it uses the nfe database before completaLancamento works on the
// record. m_participantes.get() is null when no supplier list was built, as for fixed assets.
void JanelaLancamentoEfd::antesDeGravar(Operacao& op)
{
    op.usa(m_sped.nfe());
    vk::efd::completaLancamento(m_tipo, *parametros().tabela, m_sped, m_participantes.get());
}

void JanelaLancamentoEfd::escolheCidade(const char* campo)
{
    const auto escolha = TfrmBuscaCidades::escolheCidade(this, QString(), QString());
    // The tests run from left to right, so a cancelled search or a city without a code never gets
    // as far as garanteEdicao and leaves the record untouched.
    if (!escolha || escolha->ibge <= 0 || !garanteEdicao()) return;
    // Saves what is typed in the other fields into the record first; otherwise the carrega below
    // would overwrite it with the record's older values.
    vinculos().grava();
    parametros().tabela->FieldByName(QLatin1String(campo)).setValue(escolha->ibge);
    vinculos().carrega();
}

void JanelaLancamentoEfd::btnBuscaCidadeiniClick() { escolheCidade("COD_MUN_O"); }
void JanelaLancamentoEfd::btnBuscaCidadeDClick() { escolheCidade("COD_MUN_D"); }

// Runs when the focus enters a calculating field: panel to record, one rule by column name, record
// back to panel. It stops outside modo 2, and also while a field holds refused text, which carrega
// would replace before the user could correct it. A column without a branch makes the round trip
// with no calculation.
void JanelaLancamentoEfd::entraCampo(const QString& campo)
{
    if (modo() != 2 || !vinculos().rejeitados().isEmpty()) return;
    vinculos().grava();
    vk::db::Table& t = *parametros().tabela;
    if (campo == QLatin1String("VL_SERV")) vk::efd::entraValorServico(t);
    else if (campo == QLatin1String("VL_NT_ICMS")) vk::efd::entraNaoTributado(t);
    else if (campo == QLatin1String("VL_ICMS")) vk::efd::entraValorIcms(t);
    else if (campo == QLatin1String("VL_FORN")) vk::efd::entraValorFornecido(t);
    else if (campo == QLatin1String("VL_BC_PC") || campo == QLatin1String("VLR_BC_PC")) vk::efd::entraBasePisCofins(m_tipo, t);
    vinculos().carrega();
}

// Reacts only to widgets inside the record panel, since the filter may also get events of other
// objects. The column is put in capitals because entraCampo compares exactly. The event always
// goes on to the base form, so the focus itself is not held back.
bool JanelaLancamentoEfd::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusIn)
        if (auto* w = qobject_cast<QWidget*>(objeto); w && pnlRegistro->isAncestorOf(w)) entraCampo(vinculos().campo(w).toUpper());
    return TfrmCadastroPadrao::eventFilter(objeto, evento);
}
