#include "AtualizacaoDados.h"

#include "MarcaEstrutura.h"
#include "Structure.h"
#include "TrabalhoDeEstrutura.h"

#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/RecordApi.h>
#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmNFE.h>
#include <data/frmPathIB.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>
#include <platform/ui/ModalDoor.h>

#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace vk::schema {

AtualizacaoGanchos& ganchosPadrao()
{
    static AtualizacaoGanchos g;
    return g;
}

AtualizacaoDados::AtualizacaoDados() : ganchos(ganchosPadrao()), pastaPrograma(vk::os::programFolder()) {}

// ---- Connections ----

RecordApi& AtualizacaoDados::principal()
{
    if (!dtmAplicativo) throw vk::db::DbError(QStringLiteral("Banco principal não conectado"));
    return *dtmAplicativo;
}

RecordApi& AtualizacaoDados::receber()
{
    if (!dtmReceber) throw vk::db::DbError(QStringLiteral("Banco do contas a receber não conectado"));
    if (!dtmReceber->mainDb.connected()) dtmReceber->dtmConectBanco(true);
    return *dtmReceber;
}

RecordApi& AtualizacaoDados::fiscal()
{
    if (!dtmNFE) throw vk::db::DbError(QStringLiteral("Banco de notas fiscais não conectado"));
    if (!dtmNFE->mainDb.connected()) dtmNFE->dtmConectBanco(true);
    return *dtmNFE;
}

namespace {

bool existe(vk::db::Database& db, const QString& sql, const QString& nome, const QString& coluna = {})
{
    QVariantMap params{{QStringLiteral("n"), nome.toUpper()}};
    if (!coluna.isEmpty()) params.insert(QStringLiteral("c"), coluna.toUpper());
    vk::db::Query q(db, sql, params);
    q.Open();
    return !q.Eof();
}

bool existeTabela(vk::db::Database& db, const QString& nome)
{
    return existe(db, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :n"), nome);
}

bool existeColuna(vk::db::Database& db, const QString& tabela, const QString& coluna)
{
    return existe(db, QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :n AND RDB$FIELD_NAME = :c"),
                  tabela, coluna);
}

} // namespace

bool AtualizacaoDados::estruturaJaFeita(vk::db::Database& db, const QString& sql)
{
    // A structure statement is committed at once, apart from the step's data: a step stopped
    // after it (a power cut, a kill) runs again at the next start and finds it done. Each form
    // the steps use is looked up in the catalogue; any other statement runs again (a type
    // change, a position, an update or a block give the same result twice).
    using RE = QRegularExpression;
    static const RE criaTabela(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\\w+)"), RE::CaseInsensitiveOption);
    static const RE criaVisao(QStringLiteral("^\\s*CREATE\\s+VIEW\\s+(\\w+)"), RE::CaseInsensitiveOption);
    static const RE criaIndice(QStringLiteral("^\\s*CREATE\\s+(?:UNIQUE\\s+)?(?:ASC\\w*\\s+|DESC\\w*\\s+)?INDEX\\s+(\\w+)"),
                               RE::CaseInsensitiveOption);
    static const RE criaGerador(QStringLiteral("^\\s*CREATE\\s+(?:GENERATOR|SEQUENCE)\\s+(\\w+)"), RE::CaseInsensitiveOption);
    static const RE criaGatilho(QStringLiteral("^\\s*CREATE\\s+TRIGGER\\s+(\\w+)"), RE::CaseInsensitiveOption);
    static const RE alteraTabela(QStringLiteral("^\\s*ALTER\\s+TABLE\\s+(\\w+)\\s+(.*)$"),
                                 RE::CaseInsensitiveOption | RE::DotMatchesEverythingOption);
    static const RE adiciona(QStringLiteral("(?:^|,)\\s*ADD\\s+(\\w+)"), RE::CaseInsensitiveOption);
    static const RE remove(QStringLiteral("^DROP\\s+(\\w+)\\s*$"), RE::CaseInsensitiveOption);
    static const RE renomeia(QStringLiteral("^ALTER\\s+(?:COLUMN\\s+)?(\\w+)\\s+TO\\s+(\\w+)\\s*$"), RE::CaseInsensitiveOption);
    if (const auto m = criaTabela.match(sql); m.hasMatch()) return existeTabela(db, m.captured(1));
    if (const auto m = criaVisao.match(sql); m.hasMatch()) return existeTabela(db, m.captured(1));
    if (const auto m = criaIndice.match(sql); m.hasMatch())
        return existe(db, QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :n"), m.captured(1));
    if (const auto m = criaGerador.match(sql); m.hasMatch())
        return existe(db, QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :n"), m.captured(1));
    if (const auto m = criaGatilho.match(sql); m.hasMatch())
        return existe(db, QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :n"), m.captured(1));
    const auto t = alteraTabela.match(sql);
    if (!t.hasMatch()) return false;
    const QString tabela = t.captured(1);
    const QString resto = t.captured(2).trimmed();
    if (const auto m = remove.match(resto); m.hasMatch()) return !existeColuna(db, tabela, m.captured(1));
    if (const auto m = renomeia.match(resto); m.hasMatch())
        return !existeColuna(db, tabela, m.captured(1)) && existeColuna(db, tabela, m.captured(2));
    // Columns added by one statement are added together: all there means done.
    bool algumaAdicionada = false;
    for (auto it = adiciona.globalMatch(resto); it.hasNext();) {
        if (!existeColuna(db, tabela, it.next().captured(1))) return false;
        algumaAdicionada = true;
    }
    return algumaAdicionada && resto.startsWith(QLatin1String("ADD"), Qt::CaseInsensitive);
}

void AtualizacaoDados::ddl(RecordApi& m, const QString& sql)
{
    // Structure statements run in a short transaction of their own, so the data statements
    // that follow them see the new structure. One a stopped run already made is not made again.
    if (estruturaJaFeita(m.mainDb, sql)) return;
    m.mainDb.executeImmediate(sql);
}

void AtualizacaoDados::ddlGuardado(RecordApi& m, const QString& sql)
{
    try {
        ddl(m, sql);
    } catch (const std::exception&) {
    }
}

void AtualizacaoDados::exec(RecordApi& m, const QString& sql, const QVariantMap& params)
{
    vk::db::Query q(m.mainDb);
    q.setSql(sql);
    q.setParams(params);
    q.ExecSQL();
}

void AtualizacaoDados::commit(RecordApi& m)
{
    // The data work of the step on this database so far, kept as an operation (structure
    // statements run apart, in transactions of their own).
    Operacao op(Contexto{});
    op.usa(m);
    op.commit().exige(); // the step's error, listed at the end of the run
}

void AtualizacaoDados::apagaLayout(const QString& form)
{
    exec(principal(), QStringLiteral("DELETE FROM MENU_GRID_RAPIDO_ORDEM WHERE nome_form = :f AND script_2 = 'e_grade'"),
         {{QStringLiteral("f"), form}});
}

void AtualizacaoDados::apagaLayoutComo(const QString& padrao)
{
    exec(principal(),
         QStringLiteral("DELETE FROM MENU_GRID_RAPIDO_ORDEM WHERE nome_form LIKE :f AND script_2 = 'e_grade'"),
         {{QStringLiteral("f"), padrao}});
}

// ---- Messages ----

void AtualizacaoDados::mostra(const QString& texto)
{
    if (ganchos.mensagem) ganchos.mensagem(texto);
    else vk::ui::ShowMessage(texto);
}

void AtualizacaoDados::avisa(const QString& texto, const QString& caption)
{
    if (ganchos.aviso) ganchos.aviso(texto, caption);
    else vk::ui::ShowMessage(texto, caption);
}

bool AtualizacaoDados::pergunta(const QString& texto, const QString& caption)
{
    if (ganchos.pergunta) return ganchos.pergunta(texto, caption);
    return vk::ui::AskYesNo(texto, caption);
}

// ---- The engine ----

namespace {

const QString kMarcaVersao = QStringLiteral("VERSAO_ESTRUTURA");

int versaoDoGerador(vk::db::Database& db)
{
    vk::db::Query q(db, QStringLiteral("SELECT GEN_ID(Controla_Atualizacao_Dados, 0) FROM RDB$DATABASE"), {});
    q.Open();
    return q.value(0).toInt();
}

} // namespace

int AtualizacaoDados::versaoGravada()
{
    // The generator, or the mark row when a stop came between the step's commit and the generator.
    vk::db::Database& db = principal().mainDb;
    vk::db::Query q(db, QStringLiteral("SELECT MAX(CAST(campo_valor AS INTEGER)) FROM CONFIG_GERAL WHERE campo_ref = :r"),
                    {{QStringLiteral("r"), kMarcaVersao}});
    q.Open();
    const int marca = q.Eof() ? 0 : q.value(0).toInt();
    q.Close();
    return std::max(versaoDoGerador(db), marca);
}

void AtualizacaoDados::Set_Gerador_Atualizacao(int numero)
{
    principal().mainDb.executeImmediate(
        QStringLiteral("SET GENERATOR Controla_Atualizacao_Dados TO %1").arg(numero));
}

void AtualizacaoDados::desfazPendente()
{
    for (RecordApi* m : {static_cast<RecordApi*>(dtmAplicativo), static_cast<RecordApi*>(dtmReceber), static_cast<RecordApi*>(dtmNFE)}) {
        if (!m || !m->mainDb.connected()) continue;
        try {
            m->mainTx.rollbackRetaining();
        } catch (const std::exception&) {
        }
    }
}

void AtualizacaoDados::registra(int numero, bool lista)
{
    // The other databases' pending work first (each step's work there gives the same result
    // when run again), then the main database's with the mark, in one commit.
    for (RecordApi* m : {static_cast<RecordApi*>(dtmReceber), static_cast<RecordApi*>(dtmNFE)})
        if (m && m->mainDb.connected()) commit(*m);
    RecordApi& m = principal();
    const int atual = versaoGravada();
    if (numero > atual) {
        exec(m, QStringLiteral("DELETE FROM CONFIG_GERAL WHERE campo_ref = :r"), {{QStringLiteral("r"), kMarcaVersao}});
        exec(m, QStringLiteral("INSERT INTO CONFIG_GERAL (campo_ref, campo_valor) VALUES (:r, :v)"),
             {{QStringLiteral("r"), kMarcaVersao}, {QStringLiteral("v"), QString::number(numero)}});
    }
    commit(m);
    if (numero > versaoDoGerador(m.mainDb)) Set_Gerador_Atualizacao(numero);
    if (lista) m_lista += QStringLiteral(" %1,").arg(numero);
}

const std::vector<AtualizacaoDados::Passo>& AtualizacaoDados::tabela()
{
    if (m_passos.empty()) m_passos = montaPassos();
    return m_passos;
}

std::vector<AtualizacaoDados::Passo> AtualizacaoDados::montaPassos()
{
    std::vector<Passo> p;
    montaPassos452(p);
    montaPassos500(p);
    montaPassos551(p);
    std::stable_sort(p.begin(), p.end(), [](const Passo& a, const Passo& b) { return a.numero < b.numero; });
    return p;
}

std::vector<int> AtualizacaoDados::passos() const
{
    std::vector<int> out;
    for (const Passo& p : const_cast<AtualizacaoDados*>(this)->tabela()) out.push_back(p.numero);
    return out;
}

bool AtualizacaoDados::executa(const Passo& p, int versao, bool forcado)
{
    if (!forcado && versao >= p.numero) return false;
    const TrabalhoDeEstrutura estrutura;
    try {
        p.corpo(versao);
        if (p.registra) registra(p.numero);
        m_falhas.erase(p.numero);
        return true;
    } catch (const std::exception& e) {
        desfazPendente();
        m_falhas[p.numero] = QString::fromUtf8(e.what()).simplified().left(300);
        return false;
    }
}

bool AtualizacaoDados::executaPasso(int versao, int numero)
{
    for (const Passo& p : tabela())
        if (p.numero == numero) return executa(p, versao);
    return false;
}

void AtualizacaoDados::executaPassos(int versao)
{
    // The stored version is read once; every step gets that same value. A stop between a step's
    // commit and the generator left the generator behind its mark: it catches up.
    if (versao < 0) {
        versao = versaoGravada();
        if (versaoDoGerador(principal().mainDb) < versao) Set_Gerador_Atualizacao(versao);
    }
    for (const Passo& p : tabela()) {
        if (versao >= p.numero) continue;
        if (ganchos.progresso) ganchos.progresso(p.numero);
        executa(p, versao);
    }
}

QString AtualizacaoDados::textoFinal() const
{
    QString texto = listaExecutadas();
    if (!m_falhas.empty()) {
        texto += QStringLiteral("\nAtualizacoes com erro =");
        for (const auto& [numero, erro] : m_falhas) texto += QStringLiteral("\n %1: %2").arg(numero).arg(erro);
    }
    return texto;
}

QString AtualizacaoDados::Executa_as_Atualizacao()
{
    m_lista.clear();
    m_falhas.clear();
    m_semeaduraAdiada.clear();
    const TrabalhoDeEstrutura estrutura;
    executaPassos();
    const bool passosBons = m_falhas.empty();
    // The defaults and the grid options are two pieces: an error in one does not keep the other
    // from running, and both are listed under number 0.
    const bool padroes = pendentes.count(DbKind::Aplicativo) || pendentes.count(DbKind::Receber) || pendentes.count(DbKind::Caixa);
    const std::pair<QString, std::function<void()>> pecas[] = {
        {QStringLiteral("Padrões de instalação"), [this] { semeiaPadroes(); }},
        {QStringLiteral("Padrões dos grids"), [this] { Ajusta_Padrao_dos_GRIDS_Ordem_Filtros(); }},
    };
    for (const auto& [nome, trabalho] : pecas) {
        if (!padroes) break;
        try {
            trabalho();
        } catch (const std::exception& e) {
            QString& texto = m_falhas[0];
            if (!texto.isEmpty()) texto += QStringLiteral("; ");
            texto += nome + QStringLiteral(": ") + QString::fromUtf8(e.what()).simplified().left(300);
        }
    }
    const bool padroesBons = m_falhas.empty();
    EscreveIcones();
    // Last, the fiscal-document database's own structure chain (its summary is the settings
    // menu's to show; a failure is listed here).
    bool fiscalBom = false;
    if (pendentes.count(DbKind::Danfe) && ganchos.estruturaFiscal) {
        try {
            ganchos.estruturaFiscal([this](const QString& texto) { mostra(texto); });
            fiscalBom = true;
        } catch (const std::exception& e) {
            QString& texto = m_falhas[0];
            if (!texto.isEmpty()) texto += QStringLiteral("; ");
            texto += QStringLiteral("Estrutura do banco de notas fiscais: ") + QString::fromUtf8(e.what()).simplified().left(600);
        }
    }
    // A database is marked current only when all of its work ended well: a failed step or piece
    // runs again at the next start.
    if (passosBons) {
        for (DbKind banco : {DbKind::Aplicativo, DbKind::Receber, DbKind::Caixa})
            if (padroes && padroesBons && pendentes.count(banco) && !m_semeaduraAdiada.count(banco)) gravaMarcaDe(banco);
        if (fiscalBom) gravaMarcaDe(DbKind::Danfe);
    }
    return textoFinal();
}

namespace {

// One of the run's own when the program has not made the module (it then stands for the
// program's until the end of the call).
template <class Modulo>
std::unique_ptr<Modulo> moduloDaChamada(Modulo* doPrograma)
{
    return !doPrograma && frmPathIB ? std::make_unique<Modulo>(*frmPathIB) : nullptr;
}

} // namespace

void AtualizacaoDados::gravaMarcaDe(DbKind banco)
{
    try {
        switch (banco) {
        case DbKind::Aplicativo:
            gravaMarca(principal().mainDb);
            break;
        case DbKind::Receber: {
            const auto proprio = moduloDaChamada(dtmReceber);
            gravaMarca(receber().mainDb);
            break;
        }
        case DbKind::Caixa: {
            if (!frmPathIB) return;
            TdtmCaixaVKQ caixa(*frmPathIB);
            caixa.dtmConectBanco(true);
            gravaMarca(caixa.mainDb);
            break;
        }
        case DbKind::Danfe: {
            const auto proprio = moduloDaChamada(dtmNFE);
            gravaMarca(fiscal().mainDb);
            break;
        }
        case DbKind::Gerencia:
            break;
        }
    } catch (const std::exception&) {
    }
}

// ---- Shared pieces of steps ----

void AtualizacaoDados::criaViewProduto()
{
    // Step 485 as if the stored version were 484: it always runs, in its own guard.
    for (const Passo& p : tabela())
        if (p.numero == 485) {
            executa(p, 484);
            return;
        }
}

QString AtualizacaoDados::listaOrigemCst()
{
    static const char* const linhas[] = {
        "0=Nacional",
        "1=Estr.Importacao",
        "2=Estr.Merc.Interno",
        "3=Nacional - Imp sup. a 40%",
        "4=Nacional - Producao",
        "5=Nacional - Imp inf. a 40%",
        "6=Estr.Imp.Direta",
        "7=Estr.Adq.Merc.Interno",
        "8=Nacional - Imp sup. a 70%",
        "00=Tributado integral",
        "02=Tributação monofasica propria s/ combustivel",
        "10=Tributada c/ ICMS p/ subst.tributaria",
        "20=Reducao de base de cálculo",
        "30=Isenta de icms c/ icms p/ subst.tributária",
        "40=Isenta",
        "41=nao tributada",
        "50=suspensao ",
        "51=diferimento",
        "53=Tributação monofasica s/ combustivel c/ recolimento diferido",
        "60=cobrado anterior por subs. tributaria",
        "61=Monofasico s/ combustivel cobrada anteriormente",
        "70=red. base de calculo e cobrado ant. por subs. tributaria",
        "90=Outros",
    };
    QStringList out;
    for (const char* l : linhas) out << QString::fromUtf8(l);
    return out.join(QStringLiteral("\r\n"));
}

void AtualizacaoDados::gravaMemoCst()
{
    RecordApi& m = principal();
    exec(m, QStringLiteral("DELETE FROM CONFIG_GERAL WHERE campo_ref = 'MEMOCSTRN2'"));
    exec(m, QStringLiteral("INSERT INTO CONFIG_GERAL (campo_ref, campo_valor, memo_contrato) VALUES "
                           "('MEMOCSTRN2', 'dados para alimentear o data set de estados', :memo)"),
         {{QStringLiteral("memo"), listaOrigemCst()}});
    commit(m);
}

} // namespace vk::schema
