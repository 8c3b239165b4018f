// What the sales areas of the configuration form do beyond their catalogued keys: the user/desk
// grid and the money-account lists of the cash desk, values written only under a condition or
// in a form of their own, keys a save changes elsewhere, and the service-nature check list.
#include "ConfigAreas.h"
#include "GradeCaixasUsuarios.h"
#include "frmConfigGeral.h"

#include <base/frmfuncvkq.h>
#include <data/ConfigRegrasVendas.h>
#include <data/dtmCaixaVKQ.h>
#include <platform/db/Query.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vk::config {

namespace {

using namespace regras;

QString texto(TfrmConfigGeral& f, const QString& nome)
{
    auto* e = f.controle<QLineEdit>(nome);
    return e ? e->text() : QString();
}

void poeTexto(TfrmConfigGeral& f, const QString& nome, const QString& v)
{
    if (auto* e = f.controle<QLineEdit>(nome)) e->setText(v);
}

bool marcado(TfrmConfigGeral& f, const QString& nome)
{
    auto* c = f.controle<QCheckBox>(nome);
    return c && c->isChecked();
}

void marca(TfrmConfigGeral& f, const QString& nome, bool v)
{
    if (auto* c = f.controle<QCheckBox>(nome)) c->setChecked(v);
}

int item(TfrmConfigGeral& f, const QString& nome)
{
    if (auto* r = f.controle<GrupoRadio>(nome)) return r->ItemIndex();
    if (auto* c = f.controle<QComboBox>(nome)) return c->currentIndex();
    return -1;
}

void escolhe(TfrmConfigGeral& f, const QString& nome, int i)
{
    if (auto* r = f.controle<GrupoRadio>(nome)) r->setItemIndex(i);
    if (auto* c = f.controle<QComboBox>(nome)) c->setCurrentIndex(i < c->count() ? i : -1);
}

// Extra controls go below the catalogued ones of their page.
void poeNaPagina(TfrmConfigGeral& f, const QString& aba, const QString& guia, QWidget* w, const QString& rotulo = {})
{
    QWidget* pag = f.pagina(aba, guia);
    auto* v = qobject_cast<QVBoxLayout*>(pag->layout());
    if (!v) v = new QVBoxLayout(pag);
    if (!rotulo.isEmpty()) v->addWidget(new QLabel(rotulo, pag));
    v->addWidget(w);
}

// A combo that takes free text shows the stored text; when that text is one of its items (or,
// cut to the 50 characters a value keeps, the start of one) the item is chosen again.
void reescolheItens(TfrmConfigGeral& f, const QString& area)
{
    for (const ChaveConfig* c : chavesDaArea(area)) {
        if (c->controle != Controle::Combo || c->longo) continue;
        auto* cb = f.controle<QComboBox>(c->chave);
        if (!cb || !cb->isEditable()) continue;
        const QString t = cb->currentText();
        if (t.isEmpty()) continue;
        for (int i = 0; i < cb->count(); ++i) {
            const QString item = cb->itemText(i);
            if (item == t || (t.size() == 50 && item.size() > 50 && item.startsWith(t))) {
                cb->setCurrentIndex(i);
                break;
            }
        }
    }
}

// ---- Counter receipt ----

void cupomFiscal(TfrmConfigGeral& f, bool salvar)
{
    const QString valor = QStringLiteral("edtValoracimade");
    if (salvar) {
        // The amount that requires the customer's CPF/CNPJ counts only while that rule is on.
        if (marcado(f, QStringLiteral("chkinformardadoscli")))
            f.Grava_Valor_Referencia(valor, numeroGravado(texto(f, valor)));
        return;
    }
    poeTexto(f, valor, numeroMostrado(f.Busca_Valor_Referencia(valor)));
    // An empty scale setting keeps the format text, so the shop always sees what to fill in.
    if (auto* m = f.controle<QPlainTextEdit>(QStringLiteral("memoBalanca")); m && m->toPlainText().isEmpty())
        m->setPlainText(textoPadraoBalanca());
}

// ---- Cash desk ----

const QStringList kContasDinheiro{QStringLiteral("pc_Rec_Din"), QStringLiteral("pc_Pag_Din"), QStringLiteral("pc_ven_Din"),
                                  QStringLiteral("pc_fecham_din")};

// The money accounts of the cash book (code above 0, by name): name shown, code kept.
void preencheContasDinheiro(TfrmConfigGeral& f)
{
    TdtmCaixaVKQ* caixa = f.ctx().agora().caixa;
    if (!caixa) return;
    QList<QPair<QString, QString>> contas;
    // The cash book is connected only while something needs it.
    const bool conectou = !caixa->dtbCaixaVKQ.connected();
    if (conectou) caixa->dtmConectBanco(true);
    {
        vk::db::Query q(caixa->dtbCaixaVKQ, &caixa->mainTx);
        q.addLine(QStringLiteral("select * from CONTAS_DINHEIRO"));
        q.addLine(QStringLiteral("where (cod_con>0)"));
        q.addLine(QStringLiteral("order by nom_con"));
        q.Open();
        for (; !q.Eof(); q.Next())
            contas.append({q.FieldByName(QStringLiteral("NOM_CON")).AsString(), q.FieldByName(QStringLiteral("COD_CON")).AsString()});
    }
    if (conectou) caixa->dtmConectBanco(false);
    for (const QString& nome : kContasDinheiro) {
        auto* cb = f.controle<QComboBox>(nome);
        if (!cb) continue;
        const QString guardado = cb->currentIndex() < 0 ? QString() : cb->currentData().toString();
        cb->clear();
        for (const auto& c : contas) cb->addItem(c.first, c.second);
        int i = cb->findData(guardado);
        if (i < 0 && !guardado.isEmpty()) {
            // "0" (no account) or an account no longer listed keeps its code.
            cb->addItem(guardado == QLatin1String("0") ? QString() : guardado, guardado);
            i = cb->count() - 1;
        }
        cb->setCurrentIndex(i);
    }
}

void montaCaixa(TfrmConfigGeral& f)
{
    auto* grade = new GradeCaixasUsuarios;
    grade->setObjectName(QStringLiteral("tblUsuarios"));
    poeNaPagina(f, QStringLiteral("Movimento de caixa / caixa geral"), {}, grade, QString::fromUtf8("Caixa por usuário"));
}

void opcCx(TfrmConfigGeral& f, bool salvar)
{
    const QString lanca = QStringLiteral("edtPagarLancaCaixa");
    auto* grade = f.findChild<GradeCaixasUsuarios*>(QStringLiteral("tblUsuarios"));
    if (salvar) {
        f.Grava_Valor_Referencia(lanca, valorLancaCaixa(marcado(f, lanca)));
        nomeiaFormaPagamentoOutros(f.ctx(), texto(f, QStringLiteral("edtnomeForOutros")));
        if (grade) gravaCaixasUsuarios(f.ctx(), grade->linhas());
        return;
    }
    marca(f, lanca, lancaCaixaMarcado(f.Busca_Valor_Referencia(lanca)));
    if (grade) grade->carrega(caixasUsuarios(f.ctx()));
    preencheContasDinheiro(f);
}

// ---- Products ----

struct RadioDeslocado {
    const char* chave;
    int deslocamento;
};
// Positions kept from 1; the decimals of sale prices as 2 or 3.
const RadioDeslocado kRadiosDeslocados[] = {
    {"edtMerLucroOrdem", 1}, {"edtMerValorUsado", 1}, {"edtMerCampoPro_Comp", 1}, {"edtMerDecVenda", 2}};

const char* const kContadores[] = {"edtB1", "edtB2", "edtB3", "edtB4"};

void mercadorias(TfrmConfigGeral& f, bool salvar)
{
    const QString verLog = QStringLiteral("chk_ver_est_no_log");
    const QString lote = QStringLiteral("edtLoteRotulo");
    if (salvar) {
        trocaVerEstoqueNoLog(f.ctx(), marcado(f, verLog));
        for (const auto& r : kRadiosDeslocados)
            f.Grava_Valor_Referencia(QLatin1String(r.chave), posicaoDeslocada(item(f, QLatin1String(r.chave)), r.deslocamento));
        // The product grid and multi-company stock do not go together.
        if (marcado(f, QStringLiteral("chkGradePro"))) {
            marca(f, QStringLiteral("chkCtrl_x_Estoque"), false);
            f.Grava_Valor_Referencia(QStringLiteral("chkCtrl_x_Estoque"), QStringLiteral("NAO"));
        }
        for (const char* k : kContadores) {
            auto* e = f.controle<QLineEdit>(QLatin1String(k));
            if (!e) continue;
            if (auto v = contadorAGravar(e->property("carregado").toString(), e->text())) {
                f.Grava_Valor_Referencia(QLatin1String(k), numeroGravado(*v));
                e->setProperty("carregado", *v);
            }
        }
        f.Grava_Valor_Referencia(lote, rotuloLote(item(f, lote)));
        f.Grava_Valor_Referencia(QStringLiteral("chkE_commerce"), QStringLiteral("NAO"));
        f.Grava_Valor_Referencia(QStringLiteral("chkBotao_Formula"), QStringLiteral("NAO"));
        return;
    }
    marca(f, verLog, TextoParaBooleano(f.Busca_Valor_Referencia(verLog)));
    for (const auto& r : kRadiosDeslocados) {
        auto* g = f.controle<GrupoRadio>(QLatin1String(r.chave));
        if (g) g->setItemIndex(indiceDeslocado(f.Busca_Valor_Referencia(QLatin1String(r.chave)), r.deslocamento, g->count()));
    }
    for (const char* k : kContadores) {
        auto* e = f.controle<QLineEdit>(QLatin1String(k));
        if (!e) continue;
        e->setText(numeroMostrado(f.Busca_Valor_Referencia(QLatin1String(k))));
        e->setProperty("carregado", e->text());
    }
    escolhe(f, lote, indiceRotuloLote(f.Busca_Valor_Referencia(lote)));
}

// ---- Grocery desk ----

void mercado(TfrmConfigGeral& f, bool salvar)
{
    const QString ambiente = QStringLiteral("edtCtsAmbiente");
    if (salvar) {
        const int i = item(f, ambiente);
        if (i >= 0) f.Grava_Valor_Referencia(ambiente, letraAmbiente(i));
        gravaTokenCifrado(f.ctx(), QStringLiteral("edtCtsToken"), texto(f, QStringLiteral("edtCtsToken")));
        return;
    }
    escolhe(f, ambiente, indiceAmbiente(f.Busca_Valor_Referencia(ambiente), item(f, ambiente)));
}

// ---- Invoices ----

const QString kListaNaturezas = QStringLiteral("nfse_nat_trib_list");
const QStringList kDigitacaoNotas{QStringLiteral("chk_e_veiculo"), QStringLiteral("chk_e_combustivel"),
                                  QStringLiteral("chknenhum")};

void montaNotas(TfrmConfigGeral& f)
{
    auto* lista = new QListWidget;
    lista->setObjectName(kListaNaturezas);
    for (const QString& n : naturezasServicoNfse()) {
        auto* it = new QListWidgetItem(n, lista);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
    lista->setMinimumHeight(200);
    poeNaPagina(f, QStringLiteral("Nota fiscal"), QStringLiteral("Guia 3 - Dados para NFS-e"), lista,
                QString::fromUtf8("Lista de Natureza da prestação do serviço"));

    // The three kinds of invoice entry are radio buttons of one group: at most one is on.
    for (const QString& nome : kDigitacaoNotas) {
        auto* chk = f.controle<QCheckBox>(nome);
        if (!chk) continue;
        QObject::connect(chk, &QCheckBox::toggled, chk, [&f, nome](bool on) {
            if (!on) return;
            for (const QString& outro : kDigitacaoNotas)
                if (outro != nome) marca(f, outro, false);
        });
    }
}

void notaFiscal(TfrmConfigGeral& f, bool salvar)
{
    const QString modelo = QStringLiteral("rdModeloNFSE_numeram");
    auto* lista = f.findChild<QListWidget*>(kListaNaturezas);
    if (salvar) {
        f.Grava_Valor_Referencia(modelo, modeloNfse(item(f, modelo)));
        if (lista) {
            QList<bool> marcas;
            for (int i = 0; i < lista->count(); ++i) marcas << (lista->item(i)->checkState() == Qt::Checked);
            f.Grava_Valor_Referencia(kListaNaturezas, marcasLista(marcas));
        }
        if (marcado(f, QStringLiteral("chk_nota_Form_e_NFE"))) garanteNumeroNfe(f.ctx());
        gravaTokenCifrado(f.ctx(), QStringLiteral("edtTokenNfseNumerama"), texto(f, QStringLiteral("edtTokenNfseNumerama")));
        return;
    }
    escolhe(f, modelo, indiceModeloNfse(f.Busca_Valor_Referencia(modelo)));
    if (lista) {
        const QList<bool> marcas = leMarcasLista(f.Busca_Valor_Referencia(kListaNaturezas), lista->count());
        for (int i = 0; i < lista->count(); ++i) lista->item(i)->setCheckState(marcas[i] ? Qt::Checked : Qt::Unchecked);
        const int atual = indiceModelo(f.Busca_Valor_Referencia(QStringLiteral("nfse_nat_trib")));
        lista->setCurrentRow(atual < lista->count() ? atual : -1);
    }
}

// ---- Receivables and customers ----

void contaReceber(TfrmConfigGeral& f, bool salvar)
{
    // The receivables database keeps the tolerance too; the form's save commits it.
    if (salvar) gravaToleranciaReceber(f.ctx(), texto(f, QStringLiteral("edtDiasToler")));
}

void montaClientes(TfrmConfigGeral& f)
{
    // Double-clicking a field appends it, between "^" marks, to the credit account's text.
    auto* campos = new QComboBox;
    campos->setObjectName(QStringLiteral("edtComboCreditos"));
    campos->addItems({"NOM_CLI", "END_CLI", "BAI_CLI", "CID_CLI", "UF_CLI", "CEP_CLI", "CPF_CNPJ_CLI", "FONE1_CLI",
                      "FONE2_CLI", "CEL_CLI", "EMAIL_CLI", "PAI_CLI", "MAE_CLI", "CONJ_CLI", "DATA"});
    poeNaPagina(f, QStringLiteral("Clientes"), {}, campos, QString::fromUtf8("Campos de configuração"));
}

// ---- Goods on approval ----

struct ModeloDuasChaves {
    const char* combo;
    const char* codigo;
    const char* posicao;
};
const ModeloDuasChaves kModelos[] = {{"edtModeloCondicional", "Modelo_condicional", "ModIdx_condicional"},
                                     {"edtModeloDevolucao", "edtModeloDevolucao", "ModIdx_Devolucao"}};

void condicional(TfrmConfigGeral& f, bool salvar)
{
    for (const auto& m : kModelos) {
        auto* cb = f.controle<QComboBox>(QLatin1String(m.combo));
        if (!cb) continue;
        if (salvar) {
            // Readers take the code; the position chooses the line again on load.
            f.Grava_Valor_Referencia(QLatin1String(m.codigo), codigoModelo(cb->currentText()));
            f.Grava_Valor_Referencia(QLatin1String(m.posicao),
                                     cb->currentIndex() < 0 ? QString() : QString::number(cb->currentIndex()));
        } else {
            const int i = indiceModelo(f.Busca_Valor_Referencia(QLatin1String(m.posicao)));
            cb->setCurrentIndex(i < cb->count() ? i : cb->count() - 1);
        }
    }
}

} // namespace

std::vector<ExtrasArea> extrasVendas()
{
    std::vector<ExtrasArea> v{
        {QStringLiteral("Cupom_Fiscal"), nullptr, cupomFiscal},
        {QStringLiteral("Opc_Cx"), montaCaixa, opcCx},
        {QStringLiteral("Mercadorias"), nullptr, mercadorias},
        {QStringLiteral("Mercado"), nullptr, mercado},
        {QStringLiteral("NotaFiscal_NFSE"), montaNotas, notaFiscal},
        {QStringLiteral("Conta_Receber"), nullptr, contaReceber},
        {QStringLiteral("Clientes"), montaClientes, nullptr},
        {QStringLiteral("Condicional"), nullptr, condicional},
        {QStringLiteral("PacoteVenda"), nullptr, nullptr},
    };
    // Every area's load ends by choosing again the items its free-text combos show.
    for (ExtrasArea& e : v) {
        auto proprio = e.carregaGrava;
        e.carregaGrava = [area = e.area, proprio](TfrmConfigGeral& f, bool salvar) {
            if (proprio) proprio(f, salvar);
            if (!salvar) reescolheItens(f, area);
        };
    }
    return v;
}

} // namespace vk::config
