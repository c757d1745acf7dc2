# qvorKnobscatter08-v2.1-ffgl16-x64: FFGL 1.6 build with 8 float parameters.
set(VARIANT_BUILD 16)
set(VARIANT_PARAM_COUNT 8)
set(VARIANT_DELIVERABLE "qvorKnobscatter08-v2.1-ffgl16-x64")
set(VARIANT_PLUGIN_NAME "_Knobscatter08")
set(VARIANT_PLUGIN_ID "_K08")
set(VARIANT_DESCRIPTION "Dummy plugin with 8 parameters")
