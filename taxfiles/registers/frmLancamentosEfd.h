#pragma once
// The four registers of the documents the EFD files need and the shop keys by hand, on the
// register pattern: the list of documents while browsing, the record ("Cadastro") while
// inserting or editing. Each saves as one operation on the fiscal database (the row, its
// participant's number and refreshed EFDPC_PART_EXTRA row), after the checks of
// taxfiles/registers/rules in their order; the first failing check is told and nothing is written.
#include "registers/common/frmCadastroPadrao.h"

#include <taxfiles/registers/rules/LancamentosEfd.h>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class TdtmSped;

class JanelaLancamentoEfd : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // `participantes`: the supplier query made by TdtmSped::Monta_sql_Participante (MontaSql);
    // none on F120.
    JanelaLancamentoEfd(const Contexto& ctx, TdtmSped& sped, vk::efd::Lancamento tipo, QWidget* parent = nullptr);
    ~JanelaLancamentoEfd() override;

    // The supplier query over the given database and table, by the columns named (the SPED
    // window passes the supplier register's).
    void MontaSql(const QString& codigo, const QString& nome, vk::db::Database& banco, const QString& tabela, const QString& ie,
                  const QString& tipo, const QString& cpf, const QString& cnpj, const QString& cep, const QString& uf,
                  const QString& cidade, const QString& bairro, const QString& endereco);
    // The suppliers of the main database, as the SPED window opens these forms.
    void MontaSqlFornecedores(vk::db::Database& banco);

    bool btnSalvarClick() override;
    void btnEditarClick() override;
    void btnBuscaCidadeiniClick();
    void btnBuscaCidadeDClick();

    vk::efd::Lancamento tipo() const { return m_tipo; }
    QString regime() const { return m_regime; }
    QComboBox* cmbFornecedor = nullptr;
    QLabel *lblCnpj = nullptr, *lblCpf = nullptr, *lblCidadeO = nullptr, *lblCidadeD = nullptr;
    QToolButton *btnBuscaCidadeini = nullptr, *btnBuscaCidadeD = nullptr;

protected:
    void montaRegistro() override;
    void aoIncluir() override;
    void aoEditar() override;
    void antesDeGravar(Operacao& op) override;
    void depoisDeAtivar() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void entraCampo(const QString& campo);
    void carregaFornecedores();
    void mostraForaDasListas();
    void mostraFornecedor();
    void escolheCidade(const char* campo);
    TdtmSped& m_sped;
    vk::efd::Lancamento m_tipo;
    QString m_regime;
    std::unique_ptr<vk::db::Query> m_participantes;
};

class TfrmEFD_D100_fretes : public JanelaLancamentoEfd {
    Q_OBJECT
public:
    TfrmEFD_D100_fretes(const Contexto& ctx, TdtmSped& sped, QWidget* parent = nullptr)
        : JanelaLancamentoEfd(ctx, sped, vk::efd::Lancamento::Fretes, parent) {}
};
class TfrmEFD_PC_C500_Luz : public JanelaLancamentoEfd {
    Q_OBJECT
public:
    TfrmEFD_PC_C500_Luz(const Contexto& ctx, TdtmSped& sped, QWidget* parent = nullptr)
        : JanelaLancamentoEfd(ctx, sped, vk::efd::Lancamento::Luz, parent) {}
};
class TfrmEFD_PC_D500_Comunicacao : public JanelaLancamentoEfd {
    Q_OBJECT
public:
    TfrmEFD_PC_D500_Comunicacao(const Contexto& ctx, TdtmSped& sped, QWidget* parent = nullptr)
        : JanelaLancamentoEfd(ctx, sped, vk::efd::Lancamento::Comunicacao, parent) {}
};
class TfrmEFD_F120_Imobilizados : public JanelaLancamentoEfd {
    Q_OBJECT
public:
    TfrmEFD_F120_Imobilizados(const Contexto& ctx, TdtmSped& sped, QWidget* parent = nullptr)
        : JanelaLancamentoEfd(ctx, sped, vk::efd::Lancamento::Imobilizados, parent) {}
};
